#!/usr/bin/env bash
# The start-up dialogs and View Towards, used as a user would: choose Toronto
# by typing, OK, OK; then the Zenith projection shows the whole disc.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"

start_wm
start_program
wait_for dialog '^View From$' || fail "no View From dialog"
D=$(dialog '^View From$')
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool type --delay 80 "Toronto"
sleep 0.3
xdotool key Return
wait_for dialog '^View At$' || fail "no View At dialog"
D=$(dialog '^View At$')
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool key Return
wait_for_new_picture 0
wait_for xdotool search --onlyvisible --name '^Nocturo! \(Toronto\)$' || fail "title is not 'Nocturo! (Toronto)'"
echo "title: Nocturo! (Toronto)"
last_picture | grep -q "projection=horizon" || fail "first picture is not the Horizon view"

WIN=$(main_window)
N=$(picture_count)
xdotool windowactivate --sync "$WIN"
xdotool key --window "$WIN" alt+v
sleep 0.5
xdotool key t
wait_for dialog '^View Towards$' || fail "no View Towards dialog"
D=$(dialog '^View Towards$')
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool key alt+z
sleep 0.3
xdotool key Return
wait_for_new_picture "$N"
last_picture | grep -q "projection=zenith" || fail "not the Zenith view after View Towards"

# The whole disc is sky: points above and below the centre are not window grey.
read -r X Y W H < <(client_geometry)
read -r CX CY R < <(last_picture | sed -E 's/.*centre=([0-9-]+),([0-9-]+) radius=([0-9]+).*/\1 \2 \3/')
screenshot_client "$WORK/zenith.png"
for dy in $((R * 7 / 10)) $((-R * 7 / 10)); do
  PX=$(convert "$WORK/zenith.png" -format "%[pixel:p{$CX,$((CY + dy))}]" info:)
  case "$PX" in
    *"128,128,128"*|gray\(50*|grey50) fail "no sky at $CX,$((CY + dy)) ($PX)";;
  esac
done
echo "zenith disc drawn"
