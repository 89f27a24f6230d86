#!/usr/bin/env bash
# The manual page documents exactly the flags `nocturo --help` lists, carries
# the program's version, and renders without a warning from man.
# Usage: manpage_test.sh NOCTURO PAGE
set -euo pipefail
prog=$1
page=$2
status=0

help_flags=$("$prog" --help | sed -n 's/^  \(--[A-Za-z0-9][A-Za-z0-9-]*\).*/\1/p' | sort -u)
# In the page an option is a .TP paragraph of the OPTIONS section whose tag
# line names the flag first.
page_flags=$(awk '/^\.SH/ { options = ($2 == "OPTIONS") }
                  options && tag { print; tag = 0; next }
                  options && /^\.TP/ { tag = 1 }' "$page" |
             sed 's/\\-/-/g' | sed -n 's/^[^-]*\(--[A-Za-z0-9][A-Za-z0-9-]*\).*/\1/p' | sort -u)
if [ -z "$help_flags" ] || [ -z "$page_flags" ]; then
  echo "no flags read: --help gave [$help_flags], the page gave [$page_flags]" >&2
  exit 1
fi
missing=$(comm -23 <(printf '%s\n' "$help_flags") <(printf '%s\n' "$page_flags"))
extra=$(comm -13 <(printf '%s\n' "$help_flags") <(printf '%s\n' "$page_flags"))
if [ -n "$missing" ]; then
  echo "flags in nocturo --help but not in $page:" $missing >&2
  status=1
fi
if [ -n "$extra" ]; then
  echo "flags in $page but not in nocturo --help:" $extra >&2
  status=1
fi

version=$("$prog" --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -n1)
th=$(grep -m1 '^\.TH' "$page")
if [[ $th != *"\"Nocturo $version\""* ]]; then
  echo "the page's title line does not name version $version: $th" >&2
  status=1
fi

# groff's warnings (bad macros, lines it cannot fill) on a normal terminal.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
if [ -n "$warnings" ]; then
  echo "man -l $page:" >&2
  echo "$warnings" >&2
  status=1
fi
# In the C locale man writes ASCII, where groff shows a glyph it lacks as
# "<name>" (a degree sign as "<degree>"); every sign must print there too.
missing_glyphs=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | grep -oE '<[a-z][a-z-]*>' | sort -u || true)
if [ -n "$missing_glyphs" ]; then
  echo "man -l $page in the C locale prints glyph names:" $missing_glyphs >&2
  status=1
fi
# Every @PLACEHOLDER@ was filled in when the build configured the page.
if grep -n '@[A-Z_]*@' "$page" >&2; then
  echo "$page has placeholders left" >&2
  status=1
fi
# The NAME line is what whatis and apropos find the page by.
if ! lexgrog "$page" | grep -q 'nocturo - '; then
  echo "lexgrog does not read the NAME section of $page" >&2
  status=1
fi
exit $status
