#!/usr/bin/env bash
# Remembered settings, as a user meets them: a city chosen at the first start
# comes back at the second with Enter, Enter, at the true now; a menu choice
# survives a restart; Ctrl+Q ends the program with status 0; --fresh starts
# from the defaults and leaves the settings file alone, and so does --render.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"

# quit_with_ctrl_q: Ctrl+Q on the main window; the program must end with 0.
quit_with_ctrl_q() {
  local win i code=0
  win=$(main_window)
  xdotool windowactivate --sync "$win"
  sleep 0.3
  xdotool key --clearmodifiers ctrl+q
  for i in $(seq 1 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$PID" 2>/dev/null && fail "still running after Ctrl+Q"
  wait "$PID" || code=$?
  PID=
  [ "$code" = "0" ] || fail "Ctrl+Q: exit code $code"
}

# enter_enter: confirm the start-up View From and View At as they open.
enter_enter() {
  local title
  for title in '^View From$' '^View At$'; do
    wait_for dialog "$title" || fail "no $title dialog"
    xdotool windowactivate --sync "$(dialog "$title")"
    sleep 0.3
    xdotool key --clearmodifiers Return
  done
}

start_wm

# First start: Tokyo in View From, Enter, Enter; then Planet Names on.
start_program
wait_for dialog '^View From$' || fail "no View From dialog"
xdotool windowactivate --sync "$(dialog '^View From$')"
sleep 0.3
xdotool type --delay 80 "Tokyo"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for dialog '^View At$' || fail "no View At dialog"
xdotool windowactivate --sync "$(dialog '^View At$')"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for_new_picture 0
case "$(xdotool getwindowname "$(main_window)")" in
  *Tokyo*) ;;
  *) fail "Tokyo was not chosen: $(xdotool getwindowname "$(main_window)")" ;;
esac
N=$(picture_count)
xdotool windowactivate --sync "$(main_window)"
xdotool key --clearmodifiers alt+t
sleep 0.5
xdotool key --clearmodifiers p
wait_for_new_picture "$N"
quit_with_ctrl_q
echo "first start: Tokyo chosen, Planet Names on, Ctrl+Q exits with 0"
[ -f "$CONF" ] || fail "no settings file at $CONF"
grep -q -F 'place\city=Tokyo' "$CONF" || fail "the city was not remembered: $(cat "$CONF")"
grep -q -F 'options\planetNames=true' "$CONF" || fail "Planet Names was not remembered: $(cat "$CONF")"

# Second start: Enter, Enter gives Tokyo at the true now (Tokyo's date
# today, read before and after in case midnight passes meanwhile).
before=$(TZ=Asia/Tokyo date +%Y/%-m/%-d)
: >"$LOG"
start_program
enter_enter
wait_for_new_picture 0
after=$(TZ=Asia/Tokyo date +%Y/%-m/%-d)
case "$(xdotool getwindowname "$(main_window)")" in
  *Tokyo*) ;;
  *) fail "Tokyo did not come back: $(xdotool getwindowname "$(main_window)")" ;;
esac
last_picture | grep -q -E "time=($before|$after)\|" ||
  fail "not the true now in Tokyo ($before): $(last_picture | sed 's/.*time=//')"
last_picture | grep -q "place=35° 4" || fail "not Tokyo's latitude: $(last_picture | sed 's/.*place=//')"
quit_with_ctrl_q
grep -q -F 'options\planetNames=true' "$CONF" || fail "Planet Names did not survive the restart: $(cat "$CONF")"
echo "second start: Enter, Enter is Tokyo tonight ($(last_picture | sed 's/.*time=//'))"

# --fresh: the defaults, and the file stays as it was.
SUM=$(md5sum <"$CONF")
: >"$LOG"
start_program --fresh
enter_enter
wait_for_new_picture 0
TITLE=$(xdotool getwindowname "$(main_window)")
[ "$TITLE" = "Nocturo!" ] || fail "--fresh started with a city: '$TITLE'"
last_picture | grep -q "place=45° 0.0' N|75° 0.0' W" || fail "--fresh is not the default place: $(last_picture)"
quit_with_ctrl_q
[ "$(md5sum <"$CONF")" = "$SUM" ] || fail "--fresh changed the settings file"
echo "--fresh: the defaults, the settings file untouched"

# --render: the same picture with and without remembered settings; the file
# stays as it was and an empty folder stays empty.
RENDER=(--city Toronto --date 2026/12/12 --time 21:00:00 --size 400x300)
"$NOCTURO" --render "$WORK/with.png" "${RENDER[@]}" || fail "render with settings failed"
XDG_CONFIG_HOME=$WORK/empty "$NOCTURO" --render "$WORK/without.png" "${RENDER[@]}" || fail "render failed"
cmp -s "$WORK/with.png" "$WORK/without.png" || fail "--render depends on the remembered settings"
"$NOCTURO" --render "$WORK/bare.png" --size 400x300 --date 2026/12/12 --time 21:00:00 || fail "bare render failed"
XDG_CONFIG_HOME=$WORK/empty "$NOCTURO" --render "$WORK/bare2.png" --size 400x300 --date 2026/12/12 --time 21:00:00
cmp -s "$WORK/bare.png" "$WORK/bare2.png" || fail "a bare --render read the remembered place"
[ "$(md5sum <"$CONF")" = "$SUM" ] || fail "--render changed the settings file"
[ ! -e "$WORK/empty" ] || fail "--render made a settings folder"
echo "--render: the same picture, the settings file untouched"
