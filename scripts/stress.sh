#!/usr/bin/env bash
# Stress runs, by hand (the tests keep short versions): 1000 open/close cycles of the frame's
# port while the device streams, 500 dtucfg runs back to back against one device and 30 s of a
# device babbling at full speed (build/test_stress), then the threaded tests repeated under
# ThreadSanitizer.
#
#   STRESS_CYCLES, STRESS_RUNS, STRESS_BABBLE_SECONDS   sizes of the runs
#   STRESS_TSAN_REPEAT=N   runs of each threaded test under TSan, until one fails (default 20;
#                          0 skips them)
#   STRESS_JOBS=N          build jobs and tests at once (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${STRESS_JOBS:-3}
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target test_stress dtucfg dtu-sim
echo "=== stress runs ==="
build/test_stress

repeat=${STRESS_TSAN_REPEAT:-20}
if [ "$repeat" -gt 0 ]; then
    echo "=== threaded tests under ThreadSanitizer, up to $repeat times each ==="
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDTU_SANITIZE=thread -DDTU_WITH_QT=OFF >/dev/null
    cmake --build build-tsan -j "$jobs"
    ctest --test-dir build-tsan -L threaded --repeat "until-fail:$repeat" -j "$jobs" --output-on-failure
fi
echo "Stress runs passed."
