#!/usr/bin/env bash
# Runs every benchmark program in BUILD/benchmarks. With --quick (as the test script does) each
# runs briefly, only to show it still works; without it they run long enough to read targets.
set -euo pipefail
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
build=${1:-build}
dir="$build/benchmarks"
[ -d "$dir" ] || { echo "no benchmarks in $dir"; exit 0; }
status=0
for b in "$dir"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if [ $quick = 1 ]; then
    KX_BENCH_QUICK=1 "$b" --benchmark_min_time=0.01 >/dev/null || { echo "FAILED: $b"; status=1; }
  else
    "$b" || status=1
  fi
done
for s in benchmarks/*.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s")"
  if [ $quick = 1 ]; then KX_BENCH_QUICK=1 bash "$s" "$build" >/dev/null || { echo "FAILED: $s"; status=1; }
  else bash "$s" "$build" || status=1; fi
done
exit $status
