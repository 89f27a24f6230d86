#!/usr/bin/env bash
# View > Tonight... (Ctrl+T): a window of its own beside the sky, which stays
# open while the sky is used; a click on an event sets the instant and the sky
# is drawn again.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"
cd "$WORK"

start_wm
start_program --city London --date 2026/12/13 --time 21:00:00
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0
screenshot_client before.png

xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers ctrl+t
wait_for dialog '^Tonight$' || fail "no Tonight window after Ctrl+T"
TONIGHT=$(dialog '^Tonight$')
echo "Ctrl+T: the Tonight window"

# The table fills the lower part of the window: click a row there.
eval "$(xdotool getwindowgeometry --shell "$TONIGHT")"
before=$(picture_count)
xdotool mousemove --sync $((X + 80)) $((Y + HEIGHT - 120)) click 1
wait_for_new_picture "$before"
# The sky of the event's instant, with the Tonight window out of the way.
xdotool windowminimize --sync "$TONIGHT" || xdotool windowunmap --sync "$TONIGHT"
sleep 0.7
screenshot_client after.png
cmp -s before.png after.png && fail "the sky did not change after a click on an event"
xdotool windowmap --sync "$TONIGHT" 2>/dev/null || true
echo "a click on an event: the sky of its instant"

# Save Chart with a bare name: the chosen type's ending is added, as in the
# main window's Save Picture As.
xdotool windowactivate --sync "$TONIGHT"
xdotool key --clearmodifiers alt+s
wait_for dialog '^Save Chart As$' || fail "no Save Chart As dialog after Alt+S"
xdotool windowactivate --sync "$(dialog '^Save Chart As$')"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "evening"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for test -s evening.png || fail "no evening.png from the bare name evening"
[ "$(head -c 4 evening.png | tail -c 3)" = "PNG" ] || fail "evening.png is not a PNG"
echo "Save Chart: a bare name takes the PNG ending"

# Non-modal: the main window still takes keys with the Tonight window open.
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers ctrl+t
wait_for dialog '^Tonight$' || fail "Ctrl+T again does not show the Tonight window"
kill -0 "$PID" || fail "the program ended"
echo "ok"
