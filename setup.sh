#!/usr/bin/env bash
# Nocturo set-up: installs what is missing from Debian's packages, builds, and
# either starts the program (run) or runs every test (test).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool xclip x11-utils imagemagick openbox fonts-dejavu-core time
  qt6-svg-dev libgif-dev liberfa-dev poppler-utils
  dpkg-dev fakeroot lintian desktop-file-utils appstream man-db bash-completion tzdata
  debhelper devscripts ccache)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

JOBS=$(nproc 2>/dev/null || echo 2)
WERROR=OFF
if [ "${CI:-}" = "true" ]; then WERROR=ON; fi

build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DNOCTURO_WERROR=$WERROR "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
  run)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    shift
    exec ./build/app/nocturo "$@"
    ;;
  test)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    (cd build && ctest --output-on-failure -j "$JOBS")
    # The Debian package, built twice in two folders (only the program, no
    # tests): the same bytes both times, lintian, hardening-check, desktop and
    # AppStream checks, and the program run from the unpacked package paints
    # what that build's program paints.
    bash packaging/check-deb build
    # The pure layers again, under AddressSanitizer and UBSan.
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DNOCTURO_SANITIZE=ON -DNOCTURO_GUI=OFF -DNOCTURO_BENCH=OFF
    # The long seeded soaks ran in the Release build above; here every other test.
    (cd build-asan && ctest --output-on-failure -j "$JOBS" -E 'Soak')
    # Each fuzz target for a bounded time (10 s keeps the whole run under
    # 20 minutes now that there are eight); a finding fails the run.
    NOCTURO_FUZZ_SECONDS=${NOCTURO_FUZZ_SECONDS:-10} bash fuzz/run-ci build-fuzz
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
