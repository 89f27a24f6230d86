#!/usr/bin/env bash
# The dialogs used from the keyboard alone: Enter on a focused Cancel discards
# what was typed, and the arrows in a radio group move its check, not the
# focus out of the group.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"

start_wm
start_program
wait_for dialog '^View From$' || fail "no View From dialog"
D=$(dialog '^View From$')
xdotool windowactivate --sync "$D"
sleep 0.3
# Tokyo in the city list, then Tab past the latitude, the longitude and OK
# to Cancel, and Enter there.
xdotool type --delay 80 "Tokyo"
sleep 0.3
for _ in 1 2 3 4; do xdotool key --clearmodifiers Tab; sleep 0.1; done
xdotool key --clearmodifiers Return
wait_for dialog '^View At$' || fail "no View At dialog after Enter on Cancel"
D=$(dialog '^View At$')
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for_new_picture 0
TITLE=$(xdotool getwindowname "$(main_window)")
case "$TITLE" in
  *Tokyo*) fail "Enter on the focused Cancel kept the place: title '$TITLE'" ;;
esac
echo "Enter on Cancel discarded: title '$TITLE'"

# Animate opens at its checked button, Stop Animation. Down twice moves the
# check to By Hour and then By Sidereal Day; Space keeps it there and Enter
# presses OK: the sky then keeps moving.
WIN=$(main_window)
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key --clearmodifiers a
wait_for dialog '^Animate$' || fail "no Animate dialog"
D=$(dialog '^Animate$')
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool key --clearmodifiers Down
sleep 0.2
xdotool key --clearmodifiers Down
sleep 0.2
xdotool key --clearmodifiers space
sleep 0.2
xdotool key --clearmodifiers Return
sleep 1
wait_for_gone() { ! xdotool search --onlyvisible --name '^Animate$' >/dev/null 2>&1; }
wait_for wait_for_gone || fail "the Animate dialog is still open"
N=$(picture_count)
sleep 2
M=$(picture_count)
[ "$M" -gt $((N + 5)) ] || fail "no animation after Down, Down, Space, Enter ($N then $M pictures)"
echo "animation runs: $N then $M pictures"
