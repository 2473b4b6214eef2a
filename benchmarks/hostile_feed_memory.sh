#!/usr/bin/env bash
# Memory check of the client's channel list loads against hostile feeds: ten day feeds of just
# under the 8 MB cap, made to blow up a document tree (tiny elements, tiny elements inside an
# item, deep nesting, items of many attributes), are loaded through the client's own path, and
# the client's resident memory must be back within 20 MB of where it was before them once each
# load is over, and at the end.
#
#   bash benchmarks/hostile_feed_memory.sh BUILD_DIR
#
# Runs benchmarks/hostile_feed_probe from the build, which serves the feeds itself on a loopback
# address. With KX_BENCH_QUICK=1 it loads four feeds of 1 MB, only to show that the check still
# works, and does not judge the figures.
set -euo pipefail

build=${1:-build}
probe="$build/benchmarks/hostile_feed_probe"
[ -x "$probe" ] || { echo "hostile_feed_memory: $probe is not built"; exit 1; }

quick=${KX_BENCH_QUICK:-0}
max_growth_kb=$(( 20 * 1024 ))

start=$(date +%s.%N)
result=$("$probe")
end=$(date +%s.%N)
echo "$result"
echo "time: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f s", b - a }')"

field() { sed -n "s/.*$1=\\([0-9-]*\\).*/\\1/p" <<<"$result" | tail -n 1; }
before=$(field rss_start_kb)
after=$(field rss_end_kb)
held=$(field rss_held_kb)
peak=$(field rss_peak_kb)
growth=$(( after - before ))
held_growth=$(( held - before ))
echo "client memory: ${before} kB before the hostile feeds, ${after} kB after them" \
  "(growth ${growth} kB); at most ${held} kB once a load was over (${held_growth} kB above)," \
  "peak ${peak} kB"

if [ "$quick" != "1" ]; then
  if [ "$held_growth" -gt "$max_growth_kb" ]; then
    echo "FAIL: memory stayed up to ${held_growth} kB above where it started (at most ${max_growth_kb} kB)"
    exit 1
  fi
  echo "PASS: memory back within $(( max_growth_kb / 1024 )) MB after every hostile feed" \
    "(${growth} kB at the end, ${held_growth} kB at most)"
fi
