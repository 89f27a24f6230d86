#!/bin/bash
# Each layer includes only itself and the layers below it: kernel nothing
# else, catalog the kernel, sky both, the drawing layer Qt alone, render
# all of those; no Qt at all below render. Usage: layers_test.sh SOURCE_DIR
set -u
cd "$1" || exit 2
status=0
check() {  # check FOLDER ALLOWED_PREFIX... : every quoted include starts with one of them
  local folder=$1; shift
  local file line target ok p
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      target=${line#*\"}; target=${target%%\"*}
      ok=0
      for p in "$@"; do [[ $target == "$p"* ]] && ok=1; done
      # Headers beside the file are found without a folder.
      [[ $target != */* && -e "$folder/$target" ]] && ok=1
      if [ $ok = 0 ]; then echo "$file includes $target"; status=1; fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done
}
no_qt() {  # no_qt FOLDER: plain C++, no Qt header
  local hits
  hits=$(grep -lE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$1"/*.h "$1"/*.cpp 2>/dev/null)
  if [ -n "$hits" ]; then echo "Qt in $1: $hits"; status=1; fi
}
check kernel kernel/
check catalog kernel/ catalog/
check sky kernel/ catalog/ sky/
check platform/gdi platform/gdi/
check platform/ui platform/ui/
check render kernel/ catalog/ sky/ platform/gdi/ render/
for layer in kernel catalog sky; do no_qt "$layer"; done
[ $status = 0 ] && echo "every layer includes only the layers below it"
exit $status
