#!/usr/bin/env bash
# lunar-facts over the whole range 1900-01-01..2100-12-31 as a whole process (start, every
# day's facts, the lines written, the end), against the calendar's own time for the same range
# (bench_lunar_range, BM_WholeRangeAllFacts: every day's facts), both as processor time.
# Target: at most 2 times as long.
#
# Usage: lunar_facts.sh BUILD_DIR   (KX_BENCH_QUICK=1: a few rounds, not judged)
set -euo pipefail
build=${1:-build}
program=$build/bin/lunar-facts
bench=$build/benchmarks/bench_lunar_range
for needed in "$program" "$bench"; do
  [ -x "$needed" ] || { echo "skipped: $needed is not built"; exit 0; }
done

quick=${KX_BENCH_QUICK:-0}
rounds=21
[ "$quick" = 1 ] && rounds=3
target=2

"$program" 1900-01-01 2100-12-31 >/dev/null # fills the disk cache
# Processor time (user and system) of each run, and its wall time; the machine's other work
# changes the processor time far less than the wall time.
TIMEFORMAT='%3U %3S %3R'
runs=$(for _ in $(seq "$rounds"); do
  { time "$program" 1900-01-01 2100-12-31 >/dev/null; } 2>&1
done)
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }'; }
program_ms=$(awk '{ print 1000 * ($1 + $2) }' <<<"$runs" | median)
wall_ms=$(awk '{ print 1000 * $3 }' <<<"$runs" | median)

min_time=0.5
[ "$quick" = 1 ] && min_time=0.01
engine_ms=$("$bench" --benchmark_filter=BM_WholeRangeAllFacts --benchmark_min_time="$min_time" \
              --benchmark_format=csv 2>/dev/null |
            awk -F, '/BM_WholeRangeAllFacts/ { printf "%.1f", $4 }')
[ -n "$engine_ms" ] || { echo "lunar_facts: no figure from $bench"; exit 1; }

awk -v p="$program_ms" -v w="$wall_ms" -v e="$engine_ms" -v t="$target" -v n="$rounds" 'BEGIN {
  printf "lunar-facts 1900-01-01..2100-12-31, median of %d runs: %.1f ms of processor time (%.1f ms wall)\n", n, p, w
  printf "the calendar alone (bench_lunar_range, BM_WholeRangeAllFacts): %.1f ms of processor time\n", e
  printf "ratio %.2f (target at most %.1f)\n", p / e, t
}'
if [ "$quick" != 1 ]; then
  if awk -v p="$program_ms" -v e="$engine_ms" -v t="$target" 'BEGIN { exit !(p / e <= t) }'; then
    echo "met"
  else
    echo "missed"
    exit 1
  fi
fi
