# Sourced by the benchmark scripts that need a kestrix-service of their own.
#
#   start_stand_in NAME SERVICE [SERVICE ARGUMENTS...]
#
# Makes a temporary data folder ($data) and starts SERVICE on a loopback address of its own
# (127.b.c.d): the service ends with status 3 when its port is taken, and then another address
# is tried. Sets $host and $pid. The service is stopped and the folder removed when the calling
# script ends. NAME labels the folder and the messages.

stop_stand_in() {
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [ -n "${data:-}" ] && rm -rf "$data"
}

start_stand_in() {
  local name=$1 service=$2
  shift 2
  data=$(mktemp -d "${TMPDIR:-/tmp}/kx-$name-XXXXXX")
  pid=""
  host=""
  trap stop_stand_in EXIT
  local attempt seed candidate
  for attempt in $(seq 0 15); do
    seed=$(( ($$ * 7919 + attempt * 104729) % 4000000 ))
    candidate="127.$(( 2 + seed % 250 )).$(( (seed / 250) % 256 )).$(( 2 + (seed / 64000) % 250 ))"
    : > "$data/service.out"
    "$service" --host "$candidate" --data "$data" "$@" >"$data/service.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 500); do
      grep -q '^ready$' "$data/service.out" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.02
    done
    if grep -q '^ready$' "$data/service.out"; then host=$candidate; return 0; fi
    wait "$pid" 2>/dev/null || true
    pid=""
  done
  echo "$name: kestrix-service did not start"
  cat "$data/service.out"
  exit 1
}
