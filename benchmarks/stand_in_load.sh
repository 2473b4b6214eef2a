#!/usr/bin/env bash
# Load check of kestrix-service: the command script must answer at least 10,000 list requests per
# second without an error, and the service's memory must stay flat over 100,000 requests.
#
#   bash benchmarks/stand_in_load.sh BUILD_DIR
#
# Starts its own kestrix-service on a loopback address (127.b.c.d) with a temporary data folder,
# runs benchmarks/stand_in_load from the build against it (favourites list requests, 4 kept-alive
# connections, then a round with one connection per request as the client makes them) and reads
# the service's resident memory from /proc. Then the same two rounds over HTTPS against a service
# started with a certificate of a private authority made here with openssl, printed beside the
# plain figures (not judged). With KX_BENCH_QUICK=1 it sends a few thousand requests only, to show
# that the check still works, and does not judge the figures.
set -euo pipefail

build=${1:-build}
service="$build/bin/kestrix-service"
load="$build/benchmarks/stand_in_load"
for f in "$service" "$load"; do
  [ -x "$f" ] || { echo "stand_in_load: $f is not built"; exit 1; }
done

quick=${KX_BENCH_QUICK:-0}
if [ "$quick" = "1" ]; then warmup=500; total=3000; fresh=300; else warmup=10000; total=100000; fresh=5000; fi
min_rps=10000
max_growth_kb=8192

# A kestrix-service of our own on a loopback address.
source "$(dirname "$0")/common/stand_in.sh"
start_stand_in stand_in_load "$service" --threads 8

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

"$load" --host "$host" --requests "$warmup" --connections 4 >/dev/null
rss_before=$(rss_kb)
kept=$("$load" --host "$host" --requests "$total" --connections 4)
rss_after=$(rss_kb)
single=$("$load" --host "$host" --requests "$fresh" --connections 4 --fresh)

rps=$(sed -n 's/.*rps=\([0-9]*\).*/\1/p' <<<"$kept")
errors=$(sed -n 's/.*errors=\([0-9]*\).*/\1/p' <<<"$kept")
fresh_errors=$(sed -n 's/.*errors=\([0-9]*\).*/\1/p' <<<"$single")
growth=$(( rss_after - rss_before ))

echo "kept-alive connections: $kept"
echo "one connection each:    $single"
echo "service memory: ${rss_before} kB after warm-up, ${rss_after} kB after $total requests (growth ${growth} kB)"

# The same over TLS: a certificate for a name of its own, checked by the load generator.
stop_stand_in
trap - EXIT
pki=$(mktemp -d "${TMPDIR:-/tmp}/kx-stand-in-pki-XXXXXX")
name=stand-in.kestrix.test
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
  -subj "/CN=stand_in_load CA" -keyout "$pki/ca.key" -out "$pki/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$name" \
  -keyout "$pki/server.key" -out "$pki/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n' "$name" > "$pki/ext.cnf"
openssl x509 -req -in "$pki/server.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" \
  -CAcreateserial -days 1 -extfile "$pki/ext.cnf" -out "$pki/server.pem" 2>/dev/null
start_stand_in stand_in_load "$service" --threads 8 \
  --tls-cert "$pki/server.pem" --tls-key "$pki/server.key"
trap 'stop_stand_in; rm -rf "$pki"' EXIT
tls=(--tls-ca "$pki/ca.pem" --tls-name "$name")
"$load" --host "$host" --requests "$warmup" --connections 4 "${tls[@]}" >/dev/null
tls_kept=$("$load" --host "$host" --requests "$total" --connections 4 "${tls[@]}")
tls_single=$("$load" --host "$host" --requests "$fresh" --connections 4 --fresh "${tls[@]}")
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }
echo "requests/s, kept-alive connections: plain HTTP $rps," \
  "TLS $(field rps "$tls_kept")"
echo "requests/s, one connection each:    plain HTTP $(field rps "$single")," \
  "TLS $(field rps "$tls_single")"
tls_errors=$(( $(field errors "$tls_kept") + $(field errors "$tls_single") ))

status=0
if [ "$tls_errors" != "0" ]; then echo "FAIL: requests over TLS failed"; status=1; fi
if [ "$errors" != "0" ] || [ "$fresh_errors" != "0" ]; then echo "FAIL: requests failed"; status=1; fi
if [ "$quick" != "1" ]; then
  if [ "$rps" -lt "$min_rps" ]; then echo "FAIL: $rps requests/s, below $min_rps"; status=1; fi
  if [ "$growth" -gt "$max_growth_kb" ]; then echo "FAIL: memory grew by $growth kB"; status=1; fi
  [ $status = 0 ] && echo "PASS: at least $min_rps list requests/s without error, memory flat"
fi
exit $status
