#!/usr/bin/env bash
# Runs the .clang-tidy checks on the program's sources (or on the files given) with the compile
# commands of a built build folder (TIDY_BUILD, default build); any finding fails (exit 1).
#   scripts/tidy.sh                       every source of app/ cli/ form/ link/ params/ qt/ tools/ ui/
#   scripts/tidy.sh link/Worker.cpp ...   those files
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TIDY_BUILD:-build}
jobs=${TIDY_JOBS:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "tidy: build $build first (cmake -S . -B $build)" >&2; exit 2; }
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'app/*.cpp' 'cli/*.cpp' 'form/*.cpp' 'link/*.cpp' 'params/*.cpp' 'qt/*.cpp' \
                                    'tools/*.cpp' 'ui/*.cpp')
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
# The build's GCC-only warning options mean nothing to clang.
run-clang-tidy -quiet -p "$build" -j "$jobs" -extra-arg=-Wno-unknown-warning-option "${files[@]/#/$PWD/}" \
  >"$out" 2>&1 || status=$?
sed -r 's/\x1b\[[0-9;]*m//g' "$out" |
  grep -v -E '^(clang-tidy-[0-9]+ |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter)' || true
if [ "$status" = 0 ]; then echo "Tidy: ${#files[@]} files pass .clang-tidy."; fi
exit "$status"
