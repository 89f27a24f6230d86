#!/usr/bin/env bash
# Asking the sky: Edit > Find (Ctrl+F) "Betelgeuse", Enter, Edit > Copy
# (Ctrl+C): the clipboard holds Betelgeuse's card; a click at a star's drawn
# position (from --positions of the same picture) selects that star;
# Escape clears the selection and the card goes.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"
FLAGS=(--city London --date 2026/12/13 --time 21:00:00)
command -v xclip >/dev/null || fail "xclip is needed to read the clipboard"
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
card_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$WIN" | head -1; }

start_wm
start_program "${FLAGS[@]}"
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0
read -r X Y W H < <(client_geometry)

# A click at the drawn position of a bright star with no other object near:
# the positions the picture was drawn from, for this very client area.
last_picture | grep -q "projection=horizon" || fail "expected the Horizon view"
CX=$(last_picture | sed -E 's/.*centre=([0-9-]+),([0-9-]+).*/\1/')
CY=$(last_picture | sed -E 's/.*centre=([0-9-]+),([0-9-]+).*/\2/')
"$NOCTURO" --positions "$WORK/now.csv" --size "${W}x${H}" "${FLAGS[@]}" || fail "--positions failed"
STAR=$(awk -F, '!/^#/ && ($1 == "star" || $1 == "planet" || $1 == "moon") {
    n++; k[n] = $1; x[n] = $7; y[n] = $8; d[n] = $(NF - 1); p[n] = $NF }
  END { for (a = 1; a <= n; a++) { if (k[a] != "star" || d[a] == "") continue; ok = 1
          for (b = 1; b <= n; b++) if (b != a && (x[a]-x[b])^2 + (y[a]-y[b])^2 < 400) ok = 0
          if (ok) { print x[a], y[a], (p[a] != "" ? p[a] : d[a]); exit } } }' "$WORK/now.csv")
[ -n "$STAR" ] || fail "no isolated star in view"
read -r SX SY NAME <<<"$STAR"
xdotool mousemove --sync $((X + CX + SX)) $((Y + CY + SY)) click 1
wait_for card_window "^$NAME" || fail "a click on $NAME's drawn point gave no card for it"
echo "a click at ($SX, $SY): $NAME selected"

# Find Betelgeuse, then copy its card.
N=$(picture_count)
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers ctrl+f
wait_for dialog '^Find$' || fail "no Find dialog after Ctrl+F"
xdotool windowactivate --sync "$(dialog '^Find$')" 2>/dev/null || true
xdotool type --delay 40 "betelgeuse"
xdotool key --clearmodifiers Return
gone() { ! xdotool search --onlyvisible --name '^Find$' >/dev/null 2>&1; }
wait_for gone || fail "the Find dialog stays open after Enter"
wait_for card_window 'Betelgeuse' || fail "no card for Betelgeuse"
wait_for_new_picture "$N"   # the view turned towards it
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers ctrl+c
has_card() { clipboard | head -1 | grep -q "Betelgeuse"; }
wait_for has_card || fail "the clipboard does not hold Betelgeuse's card: '$(clipboard | head -3)'"
LINES=$(clipboard | wc -l)
[ "$LINES" -ge 2 ] || fail "the card copied is a single line"
echo "Find Betelgeuse, Copy: $(clipboard | head -1) ($LINES lines)"

# Escape clears the selection: the card goes.
xdotool key --clearmodifiers Escape
no_card() { [ -z "$(card_window 'Betelgeuse')" ]; }
wait_for no_card || fail "the card stays after Escape"
echo "Escape: selection cleared"

kill -0 "$PID" || fail "the program ended"
echo "ok"
