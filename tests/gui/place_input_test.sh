#!/usr/bin/env bash
# Places, dates and cities typed as people type them: "Boston" is not in the
# list, so Enter keeps View From open and says so; "New York" typed slowly
# keeps its space; a latitude of "33 S" is south, and so is "-33 52"; an ISO
# date is that date.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"

dialog_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# open_view_from: View From over the running window, activated.
open_view_from() {
  local win
  win=$(main_window)
  xdotool windowactivate --sync "$win"
  xdotool key --clearmodifiers alt+v
  sleep 0.5
  xdotool key --clearmodifiers f
  wait_for dialog '^View From$' || fail "no View From dialog"
  xdotool windowactivate --sync "$(dialog '^View From$')"
  sleep 0.3
}

start_wm
start_program
wait_for dialog '^View From$' || fail "no View From dialog"
D=$(dialog '^View From$')
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool type --delay 80 "Boston"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for dialog '^No such city$' || fail "Enter with 'Boston' gave no message"
[ -n "$(dialog '^View From$')" ] || fail "View From closed on 'Boston'"
dialog_gone '^View At$' || fail "View At opened after 'Boston'"
echo "'Boston': told, View From stays open"
xdotool windowactivate --sync "$(dialog '^No such city$')"
sleep 0.2
xdotool key --clearmodifiers Return
wait_for dialog_gone '^No such city$' || fail "the message did not close"

# New York, slowly: the space types a space (no list opening, no jump).
xdotool windowactivate --sync "$D"
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 250 "New York"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for dialog '^View At$' || fail "no View At dialog after 'New York'"
xdotool windowactivate --sync "$(dialog '^View At$')"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for_new_picture 0
wait_for xdotool search --onlyvisible --name '^Nocturo! \(New York\)$' ||
  fail "title is not 'Nocturo! (New York)': $(xdotool getwindowname "$(main_window)")"
echo "'New York' typed slowly is New York"

# Latitudes: the letter after the degrees, then a minus for the whole angle.
for typed in "33 S" "-33 52"; do
  case "$typed" in
    "33 S") want="33° 0.0' S" ;;
    *) want="33° 52.0' S" ;;
  esac
  N=$(picture_count)
  open_view_from
  xdotool key --clearmodifiers Tab
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 60 -- "$typed"
  sleep 0.2
  xdotool key --clearmodifiers Return
  wait_for_new_picture "$N"
  last_picture | grep -q "place=$want|" || fail "'$typed' drew: $(last_picture | sed 's/.*place=//')"
  echo "latitude '$typed' is $want"
done
TITLE=$(xdotool getwindowname "$(main_window)")
[ "$TITLE" = "Nocturo!" ] || fail "a typed place still carries a city name: '$TITLE'"

# An ISO date in View At.
N=$(picture_count)
WIN=$(main_window)
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key --clearmodifiers a
wait_for dialog '^View At$' || fail "no View At dialog"
xdotool windowactivate --sync "$(dialog '^View At$')"
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 -- "2026-12-24"
sleep 0.2
xdotool key --clearmodifiers Return
wait_for_new_picture "$N"
last_picture | grep -q "time=2026/12/24|" || fail "'2026-12-24' drew: $(last_picture | sed 's/.*time=//')"
echo "date '2026-12-24' is 2026/12/24"
