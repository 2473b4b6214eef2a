#!/usr/bin/env bash
# Hostile-peer check of kestrix-service: with 1,000 silent connections and 200 slow-header
# connections open to port 10011, the balance script must still answer within 100 ms (median of
# 20 requests, each on a fresh connection), and no request may fail.
#
#   bash benchmarks/stand_in_hostile.sh BUILD_DIR
#
# Starts its own kestrix-service on a loopback address (127.b.c.d) with a temporary data folder
# and runs benchmarks/hostile_peers from the build against it. The flood comes from the source
# addresses 127.1.0.x, 50 connections each, below the service's cap per address. With
# KX_BENCH_QUICK=1 it opens 100 + 20 connections and sends 5 requests, only to show that the
# check still works, and does not judge the figures.
set -euo pipefail

build=${1:-build}
service="$build/bin/kestrix-service"
probe="$build/benchmarks/hostile_peers"
for f in "$service" "$probe"; do
  [ -x "$f" ] || { echo "stand_in_hostile: $f is not built"; exit 1; }
done

quick=${KX_BENCH_QUICK:-0}
if [ "$quick" = "1" ]; then silent=100; slow=20; requests=5; else silent=1000; slow=200; requests=20; fi
max_median_ms=100

# The flood needs more descriptors than the usual soft limit of 1,024, in this shell's children.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

source "$(dirname "$0")/common/stand_in.sh"
start_stand_in stand_in_hostile "$service"

line=$("$probe" --host "$host" --silent "$silent" --slow "$slow" --requests "$requests")
echo "flood of $silent silent + $slow slow-header connections: $line"

field() { sed -n "s/.* $1=\\([0-9.]*\\).*/\\1/p" <<<" $line"; }
median=$(field median_ms)
failed=$(field failed)
held=$(field held)
unopened=$(field unopened)

status=0
if [ "$failed" != "0" ]; then echo "FAIL: $failed balance requests failed"; status=1; fi
if ! kill -0 "$pid" 2>/dev/null; then echo "FAIL: kestrix-service ended"; status=1; fi
if [ "$quick" != "1" ]; then
  echo "median ${median} ms against a target of under ${max_median_ms} ms; ${held} of $((silent + slow)) flood connections held open, ${unopened} not opened"
  if awk -v m="$median" -v t="$max_median_ms" 'BEGIN { exit !(m >= t) }'; then
    echo "FAIL: median ${median} ms, not under ${max_median_ms} ms"; status=1
  fi
  [ $status = 0 ] && echo "PASS: balance answered in ${median} ms (median) beside the flood"
fi
exit $status
