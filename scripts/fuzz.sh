#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer + ASan + UBSan) in build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60) on its corpus in fuzz/corpus/<target>/. Prints the executions and
# crashes of each target; exits non-zero when any target crashed.
#
#   FUZZ_SECONDS=N     seconds per target
#   FUZZ_TARGETS="a b" only these targets (names without "fuzz_": show_reply receive ...)
#   FUZZ_PARALLEL=N    run N targets at once (default 1)
#   FUZZ_MERGE=1       afterwards merge into fuzz/corpus/ the new inputs that reach code it does not
#   FUZZ_OUT=DIR       where runs keep their new inputs, crash inputs and logs
#                      (default build-fuzz/runs; inputs found there earlier are run again)
#   DTU_WERROR=ON      compiler warnings are errors (scripts/test.sh builds so)
#
# A crash input is kept as FUZZ_OUT/<target>/crash-*; run it again with the code's own
# messages shown:  FUZZ_VERBOSE=1 build-fuzz/fuzz_<target> FILE
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-1}
out=${FUZZ_OUT:-build-fuzz/runs}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDTU_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDTU_WERROR="${DTU_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-6}" >/dev/null

if [ -n "${FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<<"$FUZZ_TARGETS"
else
    targets=()
    for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

# Without allocation stacks a run is much faster; a crash input run again by hand shows them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1:malloc_context_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {  # target: fuzz it, then write its summary line to $out/<target>/summary
    local t=$1 dir=$out/$1
    mkdir -p "$dir/new"
    rm -f "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* "$dir"/slow-unit-*
    local corpus=fuzz/corpus/$t
    [ -d "$corpus" ] || corpus=
    local rc=0
    # New inputs go to $dir/new; the corpus in the tree is only read.
    "build-fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/new" $corpus >"$dir/log" 2>&1 || rc=$?
    local execs crashes
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    crashes=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    if [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes=1; fi
    echo "$t ${execs:-0} $crashes" >"$dir/summary"
}

rm -f "$out"/*/summary
running=0
for t in "${targets[@]}"; do
    [ -x "build-fuzz/fuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
    run_target "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

failed=0
printf '%-12s %12s %8s\n' target executions crashes
for t in "${targets[@]}"; do
    read -r name execs crashes <"$out/$t/summary"
    printf '%-12s %12s %8s\n' "$name" "$execs" "$crashes"
    if [ "$crashes" -ne 0 ]; then
        failed=1
        echo "  $t: see $out/$t/log; inputs: $(find "$out/$t" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | tr '\n' ' ')"
        grep -m1 -E 'ERROR: |fuzz check failed|runtime error' "$out/$t/log" | sed 's/^/  /' || true
    fi
    if [ "${FUZZ_MERGE:-0}" = 1 ] && [ -d "fuzz/corpus/$t" ]; then
        "build-fuzz/fuzz_$t" -merge=1 -use_counters=0 "fuzz/corpus/$t" "$out/$t/new" >"$out/$t/merge.log" 2>&1 || true
    fi
done
exit "$failed"
