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

# Runs a job in the background at idle priority, its output to a log; the
# caller takes its process number from $!.
idle_job() { # log, build|command, args...
  local log=$1; shift
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    chrt --idle -p 0 "$BASHPID" 2>/dev/null || true
    "$@"
  ) >"$log" 2>&1 &
}

# Stops a process and everything it started (a build's compilers too).
kill_tree() { # pid
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}

# Waits for a background job; on failure shows its log and stops.
finish_job() { # pid, log, what
  if ! wait "$1"; then
    cat "$2" >&2
    echo "setup: $3 failed" >&2
    exit 1
  fi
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
    # The window's tests run one at a time and mostly wait for the window: the
    # package check and the sanitizer and fuzz builds take the processor time
    # they leave, at idle priority, so that the tests never wait for them.
    # Their output is in build/logs/.
    trap 'for job in $(jobs -p); do kill_tree "$job"; done' EXIT
    mkdir -p build/logs
    # The Debian package, built twice in two folders (only the program, no
    # tests): the same bytes both times, lintian, hardening-check, desktop and
    # AppStream checks, and the program run from the unpacked package paints
    # what that build's program paints.
    idle_job build/logs/check-deb.log bash packaging/check-deb build
    deb_check=$!
    # The pure layers again, under AddressSanitizer and UBSan.
    idle_job build/logs/asan.log build build-asan -DCMAKE_BUILD_TYPE=Debug -DNOCTURO_SANITIZE=ON \
      -DNOCTURO_GUI=OFF -DNOCTURO_BENCH=OFF
    asan_build=$!
    idle_job build/logs/fuzz.log bash fuzz/run-ci --build-only build-fuzz
    fuzz_build=$!
    (cd build && ctest --output-on-failure -j "$JOBS")
    finish_job "$deb_check" build/logs/check-deb.log "the package check"
    cat build/logs/check-deb.log
    finish_job "$asan_build" build/logs/asan.log "the sanitizer build"
    # The long seeded soaks ran in the Release build above; here every other test.
    (cd build-asan && ctest --output-on-failure -j "$JOBS" -E 'Soak')
    # Each fuzz target for a bounded time (10 s keeps the whole run under
    # 20 minutes now that there are eight); a finding fails the run.
    finish_job "$fuzz_build" build/logs/fuzz.log "the fuzz build"
    NOCTURO_FUZZ_SECONDS=${NOCTURO_FUZZ_SECONDS:-10} bash fuzz/run-ci build-fuzz
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
