#!/usr/bin/env bash
# Kept-alive list requests per second of kestrix-service with its data in SQLite, in PostgreSQL
# with one instance, and in PostgreSQL with two instances on one database (each driven by its
# own load generator at the same time; the figure is their sum). On a machine of few cores the
# database, the instances and the load generators share them: the figures are printed as they
# are, not judged.
#
#   bash benchmarks/stand_in_postgres.sh BUILD_DIR
#
# Starts its own PostgreSQL server (initdb/pg_ctl from /usr/lib/postgresql/15/bin or $KX_PG_BIN,
# in a temporary folder, on a unix socket there; as "nobody" when run as root) and its own
# services on loopback addresses of their own. KX_BENCH_QUICK=1 sends fewer requests.
set -euo pipefail

build=${1:-build}
service="$build/bin/kestrix-service"
load="$build/benchmarks/stand_in_load"
pgbin=${KX_PG_BIN:-/usr/lib/postgresql/15/bin}
for f in "$service" "$load" "$pgbin/initdb"; do
  [ -x "$f" ] || { echo "stand_in_postgres: $f is missing"; exit 1; }
done
quick=${KX_BENCH_QUICK:-0}
if [ "$quick" = "1" ]; then total=3000; else total=50000; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kx-pg-bench-XXXXXX")
pids=()
as_pg() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  as_pg "$pgbin/pg_ctl" -D "$work/pg" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
[ "$(id -u)" = 0 ] && chown nobody:nogroup "$work"
as_pg "$pgbin/initdb" -D "$work/pg" -U kestrix --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
  --no-sync >/dev/null
as_pg "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-c listen_addresses= -c unix_socket_directories=$work -c max_connections=200" start >/dev/null
as_pg "$pgbin/createdb" -h "$work" -U kestrix kx
url="host=$work user=kestrix dbname=kx"

# start NAME ARGS...: a service on a free loopback address; sets $host.
start() {
  local name=$1 attempt seed candidate
  shift
  mkdir -p "$work/$name"
  for attempt in $(seq 0 15); do
    seed=$(( ($$ * 7919 + attempt * 104729 + ${#pids[@]} * 31337) % 4000000 ))
    candidate="127.$(( 2 + seed % 250 )).$(( (seed / 250) % 256 )).$(( 2 + (seed / 64000) % 250 ))"
    "$service" --host "$candidate" --data "$work/$name" --threads 8 "$@" >"$work/$name.out" 2>&1 &
    local p=$!
    for _ in $(seq 1 1000); do
      grep -q '^ready$' "$work/$name.out" && break
      kill -0 "$p" 2>/dev/null || break
      sleep 0.02
    done
    if grep -q '^ready$' "$work/$name.out"; then pids+=("$p"); host=$candidate; return 0; fi
    wait "$p" 2>/dev/null || true
  done
  echo "stand_in_postgres: $name did not start"; cat "$work/$name.out"; exit 1
}
# A first start indexes the search window; searches wait for it, so one search waits it out
# and the figures below do not carry it.
settle() {
  "$load" --host "$1" --requests 10 --connections 1 --search --user settle --password settle1 \
    --probe-user demo --probe-password demo123 >/dev/null
}
rps() { sed -n 's/.*rps=\([0-9]*\).*/\1/p' <<<"$1"; }
errors() { sed -n 's/.*errors=\([0-9]*\).*/\1/p' <<<"$1"; }

start sqlite
settle "$host"
"$load" --host "$host" --requests 1000 --connections 4 >/dev/null
sqlite_line=$("$load" --host "$host" --requests "$total" --connections 4)

start pg1 --database "$url"
one=$host
settle "$one"
"$load" --host "$one" --requests 1000 --connections 4 >/dev/null
pg1_line=$("$load" --host "$one" --requests "$total" --connections 4)

start pg2 --database "$url"
two=$host
settle "$two"
"$load" --host "$two" --requests 1000 --connections 4 >/dev/null
"$load" --host "$one" --requests "$total" --connections 4 >"$work/a.txt" &
a=$!
"$load" --host "$two" --requests "$total" --connections 4 >"$work/b.txt"
wait "$a"
pg2_a=$(cat "$work/a.txt"); pg2_b=$(cat "$work/b.txt")

echo "kept-alive list requests/s (4 connections per instance, $(nproc) cores shared):"
echo "  SQLite, one instance:       $(rps "$sqlite_line")"
echo "  PostgreSQL, one instance:   $(rps "$pg1_line")"
a_rps=$(rps "$pg2_a"); b_rps=$(rps "$pg2_b")
echo "  PostgreSQL, two instances:  $(( a_rps + b_rps )) ($a_rps + $b_rps)"
failed=$(( $(errors "$sqlite_line") + $(errors "$pg1_line") ))
failed=$(( failed + $(errors "$pg2_a") + $(errors "$pg2_b") ))
if [ "$failed" != 0 ]; then echo "FAIL: $failed requests failed"; exit 1; fi
