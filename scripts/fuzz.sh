#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with the preset fuzz (build-fuzz/, clang, only the
# harnesses) and runs each for SECONDS (default 20) on a copy of its seed corpus
# fuzz/corpus/NAME. Fails on any crash, sanitizer report or broken property; a failing input is
# left in build-fuzz/fuzz-work/.
#
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=$(nproc)
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

work="$build/fuzz-work"
status=0
for harness in "$build"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  mkdir -p "$work/$name/corpus" "$work/$name/crashes"
  echo "== $name, ${seconds} s"
  # New inputs go to the work folder; the seeds in the source tree stay as they are.
  if ! "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$work/$name/crashes/" "$work/$name/corpus" "fuzz/corpus/$name" \
       >"$work/$name/log" 2>&1; then
    echo "FAILED: $name (see $work/$name/log and $work/$name/crashes/)"
    tail -40 "$work/$name/log"
    status=1
    continue
  fi
  grep -E '^#[0-9]+.*DONE' "$work/$name/log" | tail -1 || true
  grep -E 'stat::number_of_executed_units' "$work/$name/log" || true
done
exit $status
