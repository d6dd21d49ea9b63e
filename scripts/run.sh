#!/usr/bin/env bash
# Builds the tool and starts the window program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target dtu-config dtu-sim dtucfg
# Run from the program folder, as a user would: the help pane reads Help.txt from there.
cd build
exec ./dtu-config "$@"
