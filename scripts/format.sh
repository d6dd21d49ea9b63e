#!/usr/bin/env bash
# Formats the tracked C++ sources with .clang-format; --check only reports files that differ
# (exit 1), as scripts/test.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!:fuzz/corpus/*')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "Formatting: ${#files[@]} files as .clang-format has them."
else
  clang-format -i "${files[@]}"
fi
