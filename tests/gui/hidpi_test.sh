#!/usr/bin/env bash
# At a scale factor of 2 the window draws the chart at the screen's device
# pixels: its client area is the renderer's --scale 2 picture, not a doubled
# one. View > Night Colours then turns the whole chart red on black.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"
FLAGS=(--city Toronto --date 2026/12/12 --time 21:00:00 --constellations names)

export QT_SCALE_FACTOR=2
start_wm
start_program "${FLAGS[@]}"
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0
last_picture | grep -q " dpr=2$" || fail "the client area is not at 2 device pixels: $(last_picture)"
read -r X Y W H < <(client_geometry)
echo "client area ${W}x${H} at ${X},${Y} (layout pixels)"

# screenshot_device FILE: the client area in device pixels.
screenshot_device() {
  import -silent -window root -crop "$((2 * W))x$((2 * H))+$((2 * X))+$((2 * Y))" +repage "$1"
}
screenshot_device "$WORK/window.png"
env -u QT_SCALE_FACTOR "$NOCTURO" --render "$WORK/render.png" --size "${W}x${H}" --scale 2 \
  "${FLAGS[@]}" || fail "render failed"
SIZE=$(identify -format "%wx%h" "$WORK/window.png")
[ "$SIZE" = "$((2 * W))x$((2 * H))" ] || fail "screenshot is $SIZE"
DIFF=$(compare -metric AE "$WORK/window.png" "$WORK/render.png" null: 2>&1 || true)
[ "$DIFF" = "0" ] || { cp "$WORK/window.png" /tmp/gui-hidpi-window.png; cp "$WORK/render.png" /tmp/gui-hidpi-render.png; fail "window and --scale 2 render differ in $DIFF pixels"; }
echo "window equals the --scale 2 render"

# Not pixel-doubled: taking every other pixel and doubling it back changes it.
convert "$WORK/window.png" -sample 50% -sample 200% "$WORK/doubled.png"
DOUBLED=$(compare -metric AE "$WORK/window.png" "$WORK/doubled.png" null: 2>&1 || true)
[ "$DOUBLED" -gt 2000 ] || fail "the client area looks pixel-doubled ($DOUBLED pixels differ from a doubled copy)"
echo "finer than a doubled copy ($DOUBLED pixels)"

# View > Night Colours, by keyboard: every pixel of the chart red or black.
N=$(picture_count)
xdotool windowactivate --sync "$WIN"
xdotool key --window "$WIN" alt+v
sleep 0.5
xdotool key g
wait_for_new_picture "$N"
screenshot_device "$WORK/night.png"
MAX=$(convert "$WORK/night.png" -channel GB -separate -format "%[max] " info:)
[ "$MAX" = "0 0 " ] || { cp "$WORK/night.png" /tmp/gui-hidpi-night.png; fail "green or blue in the night chart (max $MAX)"; }
RED=$(convert "$WORK/night.png" -channel R -separate -format "%[max]" info:)
[ "$RED" -gt 0 ] || fail "the night chart is all black"
echo "night colours: red on black"

# And back to the screen's colours.
N=$(picture_count)
xdotool key --window "$WIN" alt+v
sleep 0.5
xdotool key g
wait_for_new_picture "$N"
screenshot_device "$WORK/day.png"
DIFF=$(compare -metric AE "$WORK/day.png" "$WORK/render.png" null: 2>&1 || true)
[ "$DIFF" = "0" ] || fail "after Night Colours off the chart differs in $DIFF pixels"
echo "screen colours back"
