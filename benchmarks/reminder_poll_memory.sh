#!/usr/bin/env bash
# Memory check of the client's reminder polling: the poll cycle of the reminder timer runs
# 10,000 times against a local kestrix-service (polling, queueing and showing due reminders),
# and the client's resident memory must not grow.
#
#   bash benchmarks/reminder_poll_memory.sh BUILD_DIR
#
# Starts its own kestrix-service on a loopback address (127.b.c.d) with a temporary data folder
# and runs benchmarks/reminder_poll_probe from the build against it. With KX_BENCH_QUICK=1 it
# runs 1,000 ticks only, to show that the check still works, and does not judge the figures.
set -euo pipefail

build=${1:-build}
service="$build/bin/kestrix-service"
probe="$build/benchmarks/reminder_poll_probe"
for f in "$service" "$probe"; do
  [ -x "$f" ] || { echo "reminder_poll_memory: $f is not built"; exit 1; }
done
[ -f "$build/bin/config/put.dat" ] || { echo "reminder_poll_memory: $build/bin/config is not laid out"; exit 1; }

quick=${KX_BENCH_QUICK:-0}
if [ "$quick" = "1" ]; then ticks=1000; else ticks=10000; fi
max_growth_kb=1024

# A kestrix-service of our own on a loopback address.
source "$(dirname "$0")/common/stand_in.sh"
start_stand_in reminder_poll_memory "$service"

start=$(date +%s.%N)
result=$("$probe" --host "$host" --app-dir "$build/bin/" --ticks "$ticks")
end=$(date +%s.%N)
echo "poll cycle: $result"
echo "time: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f s", b - a }')"

warm=$(sed -n 's/.*rss_warm_kb=\([0-9]*\).*/\1/p' <<<"$result")
last=$(sed -n 's/.*rss_end_kb=\([0-9]*\).*/\1/p' <<<"$result")
growth=$(( last - warm ))
echo "client memory: ${warm} kB after the warm-up, ${last} kB after $ticks ticks (growth ${growth} kB)"

if [ "$quick" != "1" ]; then
  if [ "$growth" -gt "$max_growth_kb" ]; then echo "FAIL: memory grew by $growth kB"; exit 1; fi
  echo "PASS: memory flat over $ticks poll cycles"
fi
