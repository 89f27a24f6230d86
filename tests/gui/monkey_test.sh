#!/usr/bin/env bash
# The real window under a seeded monkey for about two minutes: menu commands
# by their keyboard mnemonics, every dialog with random typing and random
# buttons, resizes from 1x1 to 3000x2000, minimise and restore, clicks and
# stray keys. The program must never die or print a sanitizer report, must
# still draw a new picture for a last command, and must close with exit code 0.
#   NOCTURO_MONKEY_SEED, NOCTURO_MONKEY_SECONDS change the run.
NOCTURO=$1
source "$(dirname "$0")/lib.sh"
SEED=${NOCTURO_MONKEY_SEED:-20261212}
DURATION=${NOCTURO_MONKEY_SECONDS:-120}
RANDOM=$SEED

# The paint reports make a long log: show its end.
fail() {
  echo "FAIL: $* (seed $SEED, action $ACTIONS: $LAST)" >&2
  echo "--- end of the program log:" >&2
  grep -v "nocturo: picture" "$LOG" | tail -80 >&2 || true
  exit 1
}

ACTIONS=0
DIALOG_PLAYS=0
LAST="start"

check_alive() {
  kill -0 "$PID" 2>/dev/null || fail "the program is gone"
  if grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$LOG"; then
    fail "sanitizer report"
  fi
}

pick() {
  local choices=("$@")
  echo "${choices[RANDOM % ${#choices[@]}]}"
}

# Texts that have broken programs before, and random printable ones.
TEXTS=("45 30 N" "45° 30.0' S" "-91 0 S" "91 0 N" "180 0 W" "1e308" "-1e308" "nan" "inf"
  "-inf" "0x1p99999" "99999999999999999999" "2026/2/30" "-32768/13/0" "32767/12/31"
  "-999/1/1" "1582/10/10" "25:61:61" "-1:-1:-1" "24:00:00" "abc" "'" "1/1/1/1" "%s%n%x%d"
  "45 30 s" "   " "-0" "4.9999" "101%" "-1.6" "5.01" "12.5" "0x10" "1e-400" "::" "//"
  "$(printf 'x%.0s' {1..60})" "Toronto" "tor" "Zzz" "Quito" "nocturo")

random_text() {
  if ((RANDOM % 3)); then
    pick "${TEXTS[@]}"
  else
    local chars='0123456789 -+.:/eEnNsSwW%x' n=$((1 + RANDOM % 12)) s="" i
    for ((i = 0; i < n; i++)); do s+=${chars:RANDOM % ${#chars}:1}; done
    echo "$s"
  fi
}

active_window() { xdotool getactivewindow 2>/dev/null || echo none; }
away_from_main() { [ "$(active_window)" != "$WIN" ]; }
back_at_main() { [ "$(active_window)" = "$WIN" ]; }

key() { xdotool key --clearmodifiers "$@" 2>/dev/null || true; }

menu_command() {
  case $((RANDOM % 5)) in
    0) LAST="Objects menu"; key alt+o; sleep 0.2; key "$(pick t p m Escape)" ;;
    1) LAST="View menu"; key alt+v; sleep 0.2; key "$(pick f a t u)" ;;
    2) LAST="Options menu"; key alt+t; sleep 0.2; key "$(pick p n c l z d r e o Escape)" ;;
    3) LAST="Animate menu"; key alt+a; sleep 0.2; key "$(pick a a r f s b p Escape)" ;;
    4) LAST="About"; key alt+h; sleep 0.2; key a ;;
  esac
}

# Something typed or pressed in whatever dialog has the focus.
dialog_play() {
  local n=$((1 + RANDOM % 6)) i
  for ((i = 0; i < n; i++)); do
    case $((RANDOM % 8)) in
      0 | 1) local t; t=$(random_text); LAST="typed '$t'"
        key ctrl+a; xdotool type --delay 8 -- "$t" 2>/dev/null || true ;;
      2) LAST="Tab"; key "$(pick Tab shift+Tab)" ;;
      3) LAST="arrows"; key "$(pick Up Down Left Right Page_Up Page_Down)" ;;
      4) LAST="alt+letter"; key "alt+$(pick a b c d e g h i l m n o p s t u z)" ;;
      5) LAST="space"; key space ;;
      6) LAST="editing"; key "$(pick BackSpace Delete Home End)" ;;
      7) LAST="letter"; key "$(pick t T s S n N w W e E 1 0 minus period)" ;;
    esac
    sleep 0.05
  done
  case $((RANDOM % 5)) in
    0 | 1) LAST="Return"; key Return ;;
    2) LAST="Escape"; key Escape ;;
  esac
}

resize() {
  local w=$((1 + RANDOM % 3000)) h=$((1 + RANDOM % 2000))
  ((RANDOM % 3)) || { w=$((1 + RANDOM % 40)); h=$((1 + RANDOM % 40)); }
  LAST="resize to ${w}x${h}"
  xdotool windowsize "$WIN" "$w" "$h" 2>/dev/null || true
}

minimise_and_restore() {
  LAST="minimise and restore"
  xdotool windowminimize "$WIN" 2>/dev/null || true
  sleep 0.$((2 + RANDOM % 6))
  xdotool windowactivate "$WIN" 2>/dev/null || xdotool windowmap "$WIN" 2>/dev/null || true
}

click() {
  LAST="click"
  # Below the menu bar: a click there could reach File > Exit, which ends the
  # program on purpose, or File > Save, which writes wherever the monkey types.
  xdotool mousemove --window "$WIN" $((RANDOM % 900)) $((30 + RANDOM % 670)) click "$(pick 1 1 1 3)" 2>/dev/null || true
}

start_wm
start_program --city Toronto --date 2026/12/12 --time 21:00:00
wait_for main_window || fail "no main window"
WIN=$(main_window)
wait_for_new_picture 0
echo "monkey: seed $SEED for ${DURATION}s"

END=$((SECONDS + DURATION))
while ((SECONDS < END)); do
  ACTIONS=$((ACTIONS + 1))
  if [ "$(active_window)" != "$WIN" ] && ((RANDOM % 4)); then
    # A dialog (or a menu) has the focus: play with it.
    DIALOG_PLAYS=$((DIALOG_PLAYS + 1))
    [ -n "${NOCTURO_MONKEY_TRACE:-}" ] && echo "in: $(xdotool getactivewindow getwindowname 2>/dev/null)"
    dialog_play
  else
    xdotool windowactivate "$WIN" 2>/dev/null || true
    case $((RANDOM % 10)) in
      0 | 1 | 2 | 3) menu_command ;;
      4 | 5) resize ;;
      6) minimise_and_restore ;;
      7) click ;;
      8) LAST="stray key"; key "$(pick Left Right Up Down Return Escape space F1 F10 Tab a z 5)" ;;
      9) LAST="pause"; sleep 0.3 ;;
    esac
  fi
  sleep 0.$((RANDOM % 3))
  check_alive
done
echo "monkey: $ACTIONS actions ($DIALOG_PLAYS in dialogs or menus), $(picture_count) pictures"

# Close whatever is open (the About box takes only Enter), back to a
# normal window.
for i in $(seq 1 20); do
  visible=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -c -v "^$WIN\$" || true)
  [ "$visible" = "0" ] && [ "$(active_window)" = "$WIN" ] && break
  if [ "$(active_window)" != "$WIN" ]; then
    key Escape
    sleep 0.3
    [ "$(active_window)" != "$WIN" ] && key Return
  else
    xdotool windowactivate "$WIN" 2>/dev/null || true
  fi
  sleep 0.3
done
check_alive
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowmap --sync "$WIN"
xdotool windowsize --sync "$WIN" 900 640 2>/dev/null || true
sleep 1

# Stop any animation, let the pictures settle, then one last command must
# still bring a new picture.
LAST="stop animation"
# Animate, then its "Animate..." item. A menu the monkey left half-open (the
# menu bar still in keyboard mode) can swallow the first try: Escape, again.
# A loaded machine may take a while to open the dialog: wait, not sleep.
opened=
for try in 1 2 3; do
  key alt+a
  sleep 0.5
  key a
  for i in $(seq 1 25); do away_from_main && { opened=1; break; }; sleep 0.2; done
  [ -n "$opened" ] && break
  key Escape
  sleep 0.3
  key Escape
  xdotool windowactivate "$WIN" 2>/dev/null || true
  sleep 0.3
done
[ -n "$opened" ] || fail "the Animate dialog did not open"
sleep 0.3
key alt+s
key Return
wait_for back_at_main || fail "the Animate dialog did not close"
before=-1
for i in $(seq 1 50); do
  now=$(picture_count)
  [ "$now" = "$before" ] && break
  before=$now
  sleep 0.6
done
check_alive
N=$(picture_count)
LAST="last command"
key alt+t
sleep 0.3
key n
wait_for_new_picture "$N"
check_alive
echo "monkey: the window still answers"

# Close: exit code 0.
LAST="close"
xdotool windowactivate --sync "$WIN" 2>/dev/null || true
key alt+F4
for i in $(seq 1 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$PID" 2>/dev/null; then fail "still running after close"; fi
CODE=0
wait "$PID" || CODE=$?
PID=
if grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$LOG"; then
  fail "sanitizer report"
fi
[ "$CODE" = "0" ] || fail "exit code $CODE"
echo "monkey: closed with exit code 0"
