#!/usr/bin/env bash
# Builds and runs every test: a normal build (then the .clang-tidy checks on it), an
# AddressSanitizer+UBSan build, a ThreadSanitizer build of the threaded tests, and a short run of
# each fuzz target on its corpus. Every build treats warnings as errors. Any failure, tidy
# finding, sanitizer report or fuzz crash fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/format.sh --check
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Leaks that system libraries keep (D-Bus under a real X display) are not ours to mend.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan-system-libraries.supp

run() { # dir, ctest args..., cmake args after --
  local dir=$1; shift
  local cargs=() targs=()
  while (($#)); do [ "$1" = "--" ] && { shift; cargs=("$@"); break; }; targs+=("$1"); shift; done
  echo "=== $dir ==="
  cmake -S . -B "$dir" -G Ninja "${cargs[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${targs[@]}"
}

run build -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDTU_WERROR=ON
echo "=== clang-tidy ==="
TIDY_BUILD=build TIDY_JOBS=$jobs scripts/tidy.sh
run build-asan -- -DCMAKE_BUILD_TYPE=Debug -DDTU_SANITIZE=address -DDTU_WERROR=ON
run build-tsan -L threaded -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDTU_SANITIZE=thread -DDTU_WITH_QT=OFF -DDTU_WERROR=ON
echo "=== fuzz targets, ${FUZZ_SMOKE_SECONDS:-5} s each ==="
DTU_WERROR=ON FUZZ_SECONDS=${FUZZ_SMOKE_SECONDS:-5} FUZZ_OUT=build-fuzz/smoke FUZZ_BUILD_JOBS=$jobs scripts/fuzz.sh
echo "All test builds passed."
