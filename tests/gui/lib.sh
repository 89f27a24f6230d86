# Shared steps of the window tests. Expects $NOCTURO (the program) and a display.
set -euo pipefail
WORK=$(mktemp -d)
LOG=$WORK/nocturo.log
# Remembered settings go to a scratch folder, never the user's own.
export XDG_CONFIG_HOME=$WORK/config
CONF=$XDG_CONFIG_HOME/nocturo/nocturo.conf
PID=
WM_PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- program log:" >&2; cat "$LOG" >&2 || true; exit 1; }

start_wm() {
  if command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    sleep 1
  fi
}

# start_program ARGS...: runs the program in the background with paint reports.
start_program() {
  NOCTURO_REPORT_PAINTS=1 "$NOCTURO" "$@" >"$LOG" 2>&1 &
  PID=$!
}

# wait_for CMD...: retries for up to 30 s.
wait_for() {
  local i
  for i in $(seq 1 150); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  return 1
}

picture_count() { grep -c "nocturo: picture" "$LOG" || true; }
last_picture() { grep "nocturo: picture" "$LOG" | tail -1; }

# wait_for_new_picture N: waits until more than N pictures have been reported
# and the reports have stopped coming for a moment.
wait_for_new_picture() {
  local before=$1 i
  for i in $(seq 1 150); do
    if [ "$(picture_count)" -gt "$before" ]; then sleep 0.7; return 0; fi
    sleep 0.2
  done
  fail "no new picture after $before"
}

client_geometry() { last_picture | sed -E 's/.*client=([0-9-]+),([0-9-]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/'; }

# screenshot_client FILE: the client area as the screen shows it.
screenshot_client() {
  read -r X Y W H < <(client_geometry)
  import -silent -window root -crop "${W}x${H}+${X}+${Y}" +repage "$1"
}

main_window() { xdotool search --sync --onlyvisible --name '^Nocturo!' | head -1; }
# The visible window whose title matches (a dialog's).
dialog() { xdotool search --onlyvisible --name "$1" | head -1; }

# yellow_pixels FILE: how many pixels are exactly yellow (constellation labels).
yellow_pixels() {
  convert "$1" -fill black +opaque "rgb(255,255,0)" -fill white -opaque "rgb(255,255,0)" \
    -format "%[fx:round(mean*w*h)]" info:
}
