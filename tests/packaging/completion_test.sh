#!/usr/bin/env bash
# The bash completion offers the flags of --help, the fixed values of a flag,
# and the city names of cities.dat (with blanks and quotes in them) after
# --city. Each case gives the words on the line, the last one being completed,
# and what must be offered.
# Usage: completion_test.sh BASH_COMPLETION COMPLETION NOCTURO DATADIR
set -uo pipefail
# shellcheck disable=SC1090
source "$1" || exit 1
# shellcheck disable=SC1090
source "$2" || exit 1
prog=$3
export NOCTURO_DATA_DIR=$4
# Readline's options can only be set inside a real completion.
compopt() { :; }
failures=0

# offered WORD... : what Tab offers for the line of these words (the last one
# is being completed), one per line, sorted.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  # Readline keeps "--flag=value" together on the line but splits the words
  # at the "=".
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_LINE=${COMP_LINE// = /=}
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  _nocturo "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "$prev"
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect "WANTED (lines)" WORD... 
expect() {
  local wanted=$1
  shift
  local got
  got=$(offered "$@")
  if [ "$got" != "$wanted" ]; then
    printf 'completing [%s]\n  wanted: %s\n  got:    %s\n' "$*" "${wanted//$'\n'/ | }" "${got//$'\n'/ | }" >&2
    failures=$((failures + 1))
  fi
}

lines() { printf '%s\n' "$@" | sort; }

# Every flag of --help, and nothing else, for an empty word.
all_flags=$("$prog" --help | sed -n 's/^  \(--[a-z0-9-]*\).*/\1/p' | sort)
[ "$(printf '%s\n' "$all_flags" | wc -l)" -ge 20 ] || { echo "too few flags in --help" >&2; exit 1; }
expect "$all_flags" "$prog" ""
expect "$(lines --city)" "$prog" --ci
expect "$(lines --no-moon --no-planets --no-stars)" "$prog" --no-
expect "$(lines --precise)" "$prog" --pr
# After a switch, flags again; after a flag that takes a free value, nothing.
expect "$(lines --latitude --lines --longitude)" "$prog" --zenith --l
expect "" "$prog" --magnitude ""
expect "" "$prog" --date 20

# Fixed values, with both forms of a flag's value.
expect "$(lines codes names)" "$prog" --constellations ""
expect "$(lines names)" "$prog" --constellations n
expect "$(lines names)" "$prog" --constellations = n
expect "$(lines altitude azimuth)" "$prog" --lines a
expect "$(lines altitude,ecliptic)" "$prog" --lines altitude,ec
expect "$(lines altitude,declination,right-ascension)" "$prog" --lines altitude,declination,r
expect "$(lines civil-day hour sidereal-day)" "$prog" --animate ""
expect "$(lines sidereal-day)" "$prog" --animate s
expect "$(lines print screen)" "$prog" --style ""
expect "$(lines Letter)" "$prog" --page L

# Cities: exact case first, then any case; names with blanks and a quote.
expect "$(lines Toronto)" "$prog" --city Tor
# --info: the Sun, the Moon, the planets and the stars' proper names.
expect "$(lines Betelgeuse)" "$prog" --info Betel
expect "$(lines Jupiter)" "$prog" --info jup
expect "$(lines Sirius)" "$prog" --info Siri
expect "$(lines "Rigil Kentaurus")" "$prog" --info "'Rigil"
expect "$(lines Toronto)" "$prog" --city tor
expect "$(lines Toronto)" "$prog" --city = Tor
expect "$(lines "St. John's" Stockholm)" "$prog" --city St
expect "$(lines "St. John's")" "$prog" --city 'St.\ J'
expect "$(lines "St. John's")" "$prog" --city '"St. J'
expect "$(lines "Buenos Aires")" "$prog" --city "'Buenos"
expect "$(lines "Rio de Janeiro")" "$prog" --city rio
# Every city for an empty word.
if [ "$(offered "$prog" --city "" | wc -l)" -ne "$(wc -l <"$NOCTURO_DATA_DIR/cities.dat")" ]; then
  echo "completing [$prog --city ] does not offer every city" >&2
  failures=$((failures + 1))
fi

# The completion finds cities.dat beside the program, as the program does.
unset NOCTURO_DATA_DIR
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/usr/bin" "$root/usr/share/nocturo"
cp "$prog" "$root/usr/bin/nocturo"
cp "$4/cities.dat" "$root/usr/share/nocturo/"
expect "$(lines Toronto)" "$root/usr/bin/nocturo" --city Tor

if ((failures)); then
  echo "$failures completion case(s) failed" >&2
  exit 1
fi
