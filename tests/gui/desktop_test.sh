#!/usr/bin/env bash
# Desktop habits on the real window: a drag on the sky turns the view with
# the pointer while a click without movement leaves it; Left and Right turn
# it by 15 degrees; F1 shows the manual; Escape closes About; F11 fills the
# screen and gives the window back; the window cannot be made so small that
# its parts overlap; Space pauses an animation and resumes it.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"

towards() { last_picture | sed -E 's/.*towards=([0-9]+).*/\1/'; }

start_wm
start_program --fresh --city Toronto --date 2026/12/12 --time 21:00:00
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0
xdotool windowactivate --sync "$WIN"
read -r X Y W H < <(client_geometry)
[ "$(towards)" = "0" ] || fail "does not start looking north: $(last_picture)"

# A click (press and release, no movement) leaves the view as it is.
N=$(picture_count)
xdotool mousemove --sync $((X + W / 2)) $((Y + H / 3)) click 1
sleep 1
[ "$(towards)" = "0" ] || fail "a click turned the view to $(towards)"

# A drag to the right turns the view to the east (the pointer's way).
N=$(picture_count)
xdotool mousemove --sync $((X + W / 2)) $((Y + H / 3)) mousedown 1
for dx in 10 30 60 90 120; do
  xdotool mousemove --sync $((X + W / 2 + dx)) $((Y + H / 3)); sleep 0.05
done
xdotool mouseup 1
wait_for_new_picture "$N"
AZ=$(towards)
[ "$AZ" -gt 0 ] && [ "$AZ" -lt 648000 ] || fail "a drag to the right turned the view to $AZ arc-seconds"
echo "drag right: towards $AZ arc-seconds; a click did not turn"

# Right and Left, 15 degrees each, with the sky focused.
N=$(picture_count)
xdotool key --clearmodifiers Right
wait_for_new_picture "$N"
[ "$(towards)" = "$((AZ + 54000))" ] || fail "Right turned from $AZ to $(towards)"
N=$(picture_count)
xdotool key --clearmodifiers Left Left
sleep 0.3
wait_for_new_picture "$N"
[ "$(towards)" = "$((AZ - 54000))" ] || fail "Left, Left turned to $(towards), not $((AZ - 54000))"
echo "Right and Left turn by 15 degrees"

# F1: the manual in a window; Escape closes it.
xdotool key --clearmodifiers F1
wait_for dialog 'Contents' || fail "F1 showed no manual"
xdotool windowactivate --sync "$(dialog 'Contents')"
sleep 0.3
xdotool key --clearmodifiers Escape
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_for gone 'Contents' || fail "Escape left the manual open"
echo "F1 shows the manual"

# About closes with Escape.
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key --clearmodifiers a
# The box is titled by its heading, "Nocturo!"; the main window carries the city.
wait_for dialog '^Nocturo!$' || fail "About did not open"
xdotool windowactivate --sync "$(dialog '^Nocturo!$')"
sleep 0.3
xdotool key --clearmodifiers Escape
back() { [ "$(xdotool getactivewindow)" = "$WIN" ]; }
wait_for back || fail "Escape did not close About"
echo "Escape closes About"

# F11: full screen (the whole 1280x1024 screen) and back.
xdotool key --clearmodifiers F11
full() { xdotool getwindowgeometry "$WIN" | grep -q "Geometry: 1280x1024"; }
wait_for full || fail "F11 did not fill the screen: $(xdotool getwindowgeometry "$WIN")"
xdotool key --clearmodifiers F11
notfull() { ! full; }
wait_for notfull || fail "F11 again kept the full screen"
echo "F11 toggles full screen"

# The least size: asked for 50x50, the window keeps its parts apart.
N=$(picture_count)
xdotool windowsize --sync "$WIN" 50 50 2>/dev/null || true
sleep 1
wait_for_new_picture "$N" || true
read -r CX CY R < <(last_picture | sed -E 's/.*centre=([0-9-]+),([0-9-]+) radius=([0-9]+).*/\1 \2 \3/')
read -r X Y W H < <(client_geometry)
[ $((CX + R)) -le "$W" ] && [ $((CY - R)) -ge 0 ] ||
  fail "the sky leaves a ${W}x${H} client area: centre $CX,$CY radius $R"
echo "least size ${W}x${H}: the sky fits (centre $CX,$CY radius $R)"

# Space pauses By Hour and resumes it.
xdotool windowsize --sync "$WIN" 900 640 2>/dev/null || true
sleep 1
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers alt+a
sleep 0.4
xdotool key --clearmodifiers a
wait_for dialog '^Animate$' || fail "no Animate dialog"
xdotool windowactivate --sync "$(dialog '^Animate$')"
sleep 0.3
xdotool key --clearmodifiers alt+h
sleep 0.3
xdotool key --clearmodifiers Return
sleep 1.5
xdotool windowactivate --sync "$WIN"
# pictures_in_a_second: how many pictures the next second brings.
pictures_in_a_second() { local n; n=$(picture_count); sleep 1; echo $(($(picture_count) - n)); }
RUNNING=$(pictures_in_a_second)
[ "$RUNNING" -gt 4 ] || fail "By Hour does not run ($RUNNING pictures in a second)"
xdotool key --clearmodifiers space
sleep 0.5
PAUSED=$(pictures_in_a_second)
[ "$PAUSED" -le 1 ] || fail "Space did not pause ($PAUSED pictures in a second)"
xdotool key --clearmodifiers space
RESUMED=$(pictures_in_a_second)
[ "$RESUMED" -gt 4 ] || fail "Space did not resume ($RESUMED pictures in a second)"
echo "Space pauses and resumes: $RUNNING, $PAUSED, $RESUMED pictures a second"

N=$(picture_count)
xdotool key --clearmodifiers ctrl+q
for i in $(seq 1 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.2; done
kill -0 "$PID" 2>/dev/null && fail "still running after Ctrl+Q"
CODE=0
wait "$PID" || CODE=$?
PID=
[ "$CODE" = "0" ] || fail "exit code $CODE"
[ ! -e "$CONF" ] || fail "--fresh wrote the settings file"
echo "Ctrl+Q: exit code 0"
