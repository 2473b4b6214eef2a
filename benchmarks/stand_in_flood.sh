#!/usr/bin/env bash
# One user's flood of searches must not hold up another user's login: while 32 kept-alive
# connections of one account send searches for words of one and two characters (the words a
# short-word index serves), the demo account logs in again and again, one connection per login as
# the client makes them, and the median login must stay under 100 ms.
#
#   bash benchmarks/stand_in_flood.sh BUILD_DIR
#
# Starts its own kestrix-service (loopback address, temporary data folder). With KX_BENCH_QUICK=1
# it sends fewer searches and does not judge the figure.
set -euo pipefail

build=${1:-build}
service="$build/bin/kestrix-service"
load="$build/benchmarks/stand_in_load"
for f in "$service" "$load"; do
  [ -x "$f" ] || { echo "stand_in_flood: $f is not built"; exit 1; }
done

quick=${KX_BENCH_QUICK:-0}
if [ "$quick" = "1" ]; then searches=2000; else searches=20000; fi
max_median_ms=100

source "$(dirname "$0")/common/stand_in.sh"
start_stand_in stand_in_flood "$service" --threads 8
# Searches wait until the search window is indexed after a first start; the login ahead of the
# flood takes that wait out of the figures.
"$load" --host "$host" --requests 10 --connections 1 --search --user flood \
  --password flood123 --probe-user demo --probe-password demo123 >/dev/null

line=$("$load" --host "$host" --requests "$searches" --connections 32 --search --user flood \
  --password flood123 --probe-user demo --probe-password demo123)
echo "32 connections searching, demo logging in: $line"
median=$(sed -n 's/.*login_median_ms=\([0-9]*\).*/\1/p' <<<"$line")
errors=$(sed -n 's/.*errors=\([0-9]*\).*/\1/p' <<<"$line")

status=0
if [ "$errors" != "0" ]; then echo "FAIL: requests failed"; status=1; fi
if [ "$quick" != "1" ]; then
  if [ "$median" -ge "$max_median_ms" ]; then
    echo "FAIL: median login ${median} ms, not under ${max_median_ms} ms"; status=1
  fi
  [ $status = 0 ] && echo "PASS: median login ${median} ms under a flood of searches"
fi
exit $status
