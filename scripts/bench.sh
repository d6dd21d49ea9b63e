#!/usr/bin/env bash
# Builds and runs every benchmark and prints one table: figure, measured, goal, verdict.
# The end-to-end figures run dtucfg and the reference client (bench/reference_client.py) against
# the simulated device; they take a few minutes (provision runs up to 64 simulated devices at once, at 9600 too). Never part of the tests.
#   scripts/bench.sh [--runs N]    N runs per throttled read figure (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
dir=build
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j6 --target benchmarks dtucfg >/dev/null
cd "$dir"

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
# Google Benchmark programs: one row per benchmark, its real time per iteration.
for b in bench_parse bench_codepage bench_logpane; do
  [ -x "$b" ] || continue
  ./"$b" --benchmark_format=csv 2>/dev/null | awk -F, -v prog="$b" '
    NR > 1 && $1 !~ /^name/ {
      gsub(/"/, "", $1)
      ns = $3 * ($5 == "ms" ? 1e6 : $5 == "us" ? 1e3 : $5 == "s" ? 1e9 : 1)
      if (ns >= 1e6) t = sprintf("%.3f ms", ns / 1e6); else if (ns >= 1e3) t = sprintf("%.2f us", ns / 1e3); else t = sprintf("%.0f ns", ns)
      printf "| %s: %s | %s |  |  |\n", prog, $1, t
    }' >>"$rows"
done
# Programs that print their own rows.
for b in bench_dtucfg bench_provision bench_window; do
  [ -x "$b" ] || continue
  # The offscreen platform's notes on window hints are no news.
  ./"$b" "$@" 2> >(grep -v 'propagateSizeHints' >&2) | grep '^|' >>"$rows"
done

echo "| figure | measured | goal | verdict |"
echo "|---|---|---|---|"
cat "$rows"
if grep -q 'MISSED' "$rows"; then echo "Some goals were missed (see the README: what the figures mean)."; fi
