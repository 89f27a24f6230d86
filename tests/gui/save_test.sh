#!/usr/bin/env bash
# File > Save Picture As: a typed ending chooses the format whatever the
# filter, a bare name gets the filter's ending before the question about an
# existing file, the dialog opens where the last picture went, and the picture
# saved is the one on screen when the command was chosen, animation held
# while the menu and the dialog are open.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"
cd "$WORK"

save_dialogs() { xdotool search --onlyvisible --name '^Save Picture As$' 2>/dev/null | wc -l; }
dialog_gone() { [ "$(save_dialogs)" = "0" ]; }

# save_as NAME: Ctrl+S in the main window, NAME typed over the proposed one,
# Enter.
open_save() {
  xdotool windowactivate --sync "$WIN"
  xdotool key --clearmodifiers ctrl+s
  wait_for dialog '^Save Picture As$' || fail "no Save Picture As dialog"
  xdotool windowactivate --sync "$(dialog '^Save Picture As$')"
  sleep 0.5
}
type_name() {
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 40 "$1"
  sleep 0.3
  xdotool key --clearmodifiers Return
}
save_as() {
  open_save
  type_name "$1"
  wait_for dialog_gone || fail "the dialog stayed open after $1"
}
is_png() { [ "$(head -c 4 "$1" | tail -c 3)" = "PNG" ]; }

start_wm
start_program --city Toronto --date 2026/12/12 --time 21:00:00
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0

# A typed .svg with the PNG filter chosen: an SVG of that name.
save_as chart.svg
wait_for test -s chart.svg || fail "no chart.svg"
grep -q "<svg" chart.svg || fail "chart.svg is not an SVG"
[ ! -e chart.svg.png ] || fail "chart.svg.png written"
echo "typed .svg: an SVG"

# The ending in capitals chooses too.
save_as LOUD.PDF
wait_for test -s LOUD.PDF || fail "no LOUD.PDF"
[ "$(head -c 4 LOUD.PDF)" = "%PDF" ] || fail "LOUD.PDF is not a PDF"

# No ending: the filter's is added.
save_as plain
wait_for test -s plain.png || fail "no plain.png"
is_png plain.png || fail "plain.png is not a PNG"
[ ! -e plain ] || fail "a file without ending written"
echo "bare name: plain.png"

# An existing old.png and "old" typed: the question is asked about old.png.
echo placeholder >old.png
open_save
type_name old
wait_for test "$(save_dialogs)" = 2 || fail "no question about replacing old.png"
# No, the default, keeps the file; the dialog stays for another try.
xdotool key --clearmodifiers Return
sleep 0.5
[ "$(cat old.png)" = placeholder ] || fail "old.png replaced after No"
xdotool windowactivate --sync "$(dialog '^Save Picture As$')"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for test "$(save_dialogs)" = 2 || fail "no question on the second try"
xdotool key --clearmodifiers alt+y
wait_for dialog_gone || fail "the dialog stayed open after Yes"
wait_for is_png old.png || fail "old.png not replaced after Yes"
[ ! -e old ] || fail "a file named old written"
echo "existing old.png: asked, kept on No, replaced on Yes"

# The next dialog opens in the folder last saved to.
mkdir sub
save_as "$WORK/sub/deep.png"
wait_for test -s sub/deep.png || fail "no sub/deep.png"
save_as again
wait_for test -s sub/again.png || fail "the dialog did not open in sub: $(ls -R)"
echo "the dialog opens in the folder last used"

# Animation by hour, then File > Save Picture As from the menu: nothing moves
# while the menu and the dialog are open, and the file holds the picture on
# screen when the menu opened.
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key --clearmodifiers a
wait_for dialog '^Animate$' || fail "no Animate dialog"
xdotool windowactivate --sync "$(dialog '^Animate$')"
sleep 0.3
xdotool key --clearmodifiers Down
sleep 0.2
xdotool key --clearmodifiers space
sleep 0.2
xdotool key --clearmodifiers Return
sleep 2
N=$(picture_count)
sleep 1
[ "$(picture_count)" -gt $((N + 3)) ] || fail "no animation"
xdotool windowactivate --sync "$WIN"
xdotool key --clearmodifiers alt+f
sleep 1
N=$(picture_count)
screenshot_client "$WORK/shown.png"
sleep 1.5
[ "$(picture_count)" = "$N" ] || fail "animation ran on behind the open menu ($N then $(picture_count))"
xdotool key --clearmodifiers s
wait_for dialog '^Save Picture As$' || fail "no Save Picture As dialog from the menu"
xdotool windowactivate --sync "$(dialog '^Save Picture As$')"
sleep 1.5
[ "$(picture_count)" = "$N" ] || fail "animation ran on behind the dialog"
type_name moment.png
wait_for dialog_gone || fail "the dialog stayed open"
wait_for test -s sub/moment.png || fail "no moment.png"
sleep 1
[ "$(picture_count)" -gt $((N + 3)) ] || fail "animation did not resume after the dialog"
# The right half of the client area: the menu covered part of the left.
read -r _ _ W H < <(client_geometry)
HALF=$((W / 2))
convert sub/moment.png -crop "${HALF}x${H}+$((W - HALF))+0" +repage "$WORK/saved-right.png"
convert "$WORK/shown.png" -crop "${HALF}x${H}+$((W - HALF))+0" +repage "$WORK/shown-right.png"
DIFF=$(compare -metric AE "$WORK/saved-right.png" "$WORK/shown-right.png" null: 2>&1 || true)
[ "$DIFF" = "0" ] || { cp sub/moment.png "$WORK/shown.png" /tmp/ 2>/dev/null; fail "the saved picture differs from the one shown in $DIFF pixels"; }
echo "the saved picture is the one shown when the menu opened; animation held and resumed"
