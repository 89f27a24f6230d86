#!/usr/bin/env bash
# Interrupting the program while it writes leaves no file behind, and it ends
# with the status of the signal; a file-size limit is a clean error.
set -uo pipefail
NOCTURO=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Background jobs get the default SIGINT only with job control on.
set -m
fail() { echo "FAIL: $*" >&2; ls -la "$WORK" >&2; exit 1; }
SKY=(--city Toronto --date 2026/12/12 --time 21:00:00 --size 1280x800 --constellations names)

# interrupt SIGNAL STATUS ARGS...: starts a long time-lapse, sends the signal
# once a temporary file is there, and checks the status and the folder.
interrupt() {
  local signal=$1 status=$2 i
  shift 2
  rm -rf "$WORK/out"; mkdir "$WORK/out"
  "$NOCTURO" "${SKY[@]}" --animate hour --frames 100000 "$@" 2>"$WORK/err" &
  local pid=$!
  for i in $(seq 1 300); do
    compgen -G "$WORK/out/.nocturo-*" >/dev/null && break
    sleep 0.05
  done
  compgen -G "$WORK/out/.nocturo-*" >/dev/null || fail "no temporary file appeared ($signal)"
  sleep 0.5
  kill "-$signal" "$pid"
  wait "$pid"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$signal: status $got, not $status"
  [ -z "$(ls -A "$WORK/out")" ] || fail "$signal left files: $(ls -A "$WORK/out" | head -5)"
  echo "$signal: status $got, nothing left"
}

interrupt INT 130 --render "$WORK/out/f-%05d.png" --positions "$WORK/out/t.csv"
interrupt TERM 143 --render "$WORK/out/sky.gif"
interrupt HUP 129 --positions "$WORK/out/t.csv" --render "$WORK/out/g-%d.png"

# A size limit fails the write with the system's reason instead of killing
# the program, for a single picture as for a time-lapse.
rm -rf "$WORK/out"; mkdir "$WORK/out"
for name in sky.png sky.svg sky.pdf; do
  (ulimit -f 8; "$NOCTURO" "${SKY[@]}" --lines altitude,azimuth --render "$WORK/out/$name" 2>"$WORK/err")
  got=$?
  [ "$got" -eq 2 ] || fail "$name under ulimit -f 8: status $got"
  grep -q "cannot write $WORK/out/$name: File too large" "$WORK/err" || fail "$name: $(cat "$WORK/err")"
  [ -z "$(ls -A "$WORK/out")" ] || fail "$name under a size limit left files"
done
echo "a size limit: exit 2, File too large, nothing left"
