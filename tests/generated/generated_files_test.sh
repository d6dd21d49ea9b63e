#!/usr/bin/env bash
# The committed generated files are what their generators write: the skins, the value domains
# and the parameter rows (tools/skin/make_skin.py), and the desktop icons (tools/icon/make_icon.py).
# usage: generated_files_test.sh SOURCE_DIR
set -euo pipefail
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$src/tools/skin/make_skin.py" --out "$out"
python3 "$src/tools/icon/make_icon.py" --out "$out"
status=0
while IFS= read -r -d '' file; do
  rel=${file#"$out"/}
  if ! cmp -s "$file" "$src/$rel"; then
    echo "$rel differs from what its generator writes; run the generator and commit the result"
    status=1
  fi
done < <(find "$out" -type f -print0)
# A file of a generated folder that no generator writes any more.
for folder in skin/ConifgENRes skin/ConifgRes resources/icons; do
  while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    case "$rel" in */Language.ini) continue ;; esac  # kept by hand
    [ -e "$out/$rel" ] || { echo "$rel is not written by any generator"; status=1; }
  done < <(find "$src/$folder" -type f -print0)
done
exit $status
