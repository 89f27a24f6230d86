#!/usr/bin/env bash
# The main window: its picture equals the renderer's, a menu switch works from
# the keyboard, minimise and restore redraw, closing exits with 0.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"
FLAGS=(--city Toronto --date 2026/12/12 --time 21:00:00)

start_wm
start_program "${FLAGS[@]}"
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0
read -r X Y W H < <(client_geometry)
echo "client area ${W}x${H} at ${X},${Y}"

screenshot_client "$WORK/window.png"
"$NOCTURO" --render "$WORK/render.png" --size "${W}x${H}" "${FLAGS[@]}" || fail "render failed"
DIFF=$(compare -metric AE "$WORK/window.png" "$WORK/render.png" null: 2>&1 || true)
[ "$DIFF" = "0" ] || { cp "$WORK/window.png" /tmp/gui-window.png; cp "$WORK/render.png" /tmp/gui-render.png; fail "window and render differ in $DIFF pixels"; }
echo "window equals render"

# Options > Constellation Names, by keyboard.
[ "$(yellow_pixels "$WORK/window.png")" = "0" ] || fail "labels before they were switched on"
N=$(picture_count)
xdotool windowactivate --sync "$WIN"
xdotool key --window "$WIN" alt+t
sleep 0.5
xdotool key n
wait_for_new_picture "$N"
screenshot_client "$WORK/names.png"
YELLOW=$(yellow_pixels "$WORK/names.png")
[ "$YELLOW" -gt 50 ] || fail "no constellation names after the menu switch ($YELLOW yellow pixels)"
echo "constellation names shown ($YELLOW yellow pixels)"

# Minimise and restore: the picture comes back, redrawn.
N=$(picture_count)
xdotool windowminimize --sync "$WIN"
sleep 1
[ "$(picture_count)" = "$N" ] || fail "painted while minimised"
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowmap --sync "$WIN"
wait_for_new_picture "$N"
echo "restored and redrawn"

# Close: exit code 0.
WIN=$(main_window)
xdotool windowactivate --sync "$WIN"
sleep 0.3
xdotool key alt+F4
for i in $(seq 1 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$PID" 2>/dev/null; then fail "still running after close"; fi
CODE=0
wait "$PID" || CODE=$?
PID=
[ "$CODE" = "0" ] || fail "exit code $CODE"
echo "closed with exit code 0"
