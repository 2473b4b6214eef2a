#!/usr/bin/env bash
# Pendrix start time: milliseconds from start to the first painted window, against a bare Qt
# Widgets window on the same machine, each measured in turn on a private Xvfb server.
# Target: Pendrix takes at most 1.3 times as long. Usage: pendrix_startup.sh BUILD_DIR
# (KX_BENCH_QUICK=1: a couple of rounds, only to show it still works).
set -euo pipefail
build=${1:-build}
pendrix=$build/bin/app/Pendrix
bare=$build/benchmarks/pendrix_bare_window
probe=$build/benchmarks/pendrix_startup_probe
target=1.3

for program in "$pendrix" "$bare" "$probe"; do
  [ -x "$program" ] || { echo "skipped: $program is not built"; exit 0; }
done
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 0; }

rounds=25
[ "${KX_BENCH_QUICK:-}" = 1 ] && rounds=2

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server; it writes its display number to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; cat "$work/xvfb.log"; exit 0; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work

# One unmeasured start of each fills the disk and font caches.
"$probe" "$bare" >/dev/null
"$probe" "$pendrix" >/dev/null
for _ in $(seq "$rounds"); do
  "$probe" "$bare" >>"$work/bare"
  "$probe" "$pendrix" >>"$work/pendrix"
done

# median FILE COLUMN
median() {
  awk -v c="$2" '{ print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
best() { awk '{ print $1 }' "$1" | sort -n | head -n1; }
awk -v b="$(median "$work/bare" 1)" -v p="$(median "$work/pendrix" 1)" \
    -v bb="$(best "$work/bare")" -v pb="$(best "$work/pendrix")" \
    -v bc="$(median "$work/bare" 2)" -v pc="$(median "$work/pendrix" 2)" \
    -v t="$target" -v n="$rounds" 'BEGIN {
  r = p / b
  printf "time to first painted window, median of %d starts: bare Qt window %.1f ms, Pendrix %.1f ms\n", n, b, p
  printf "  best start: bare %.1f ms, Pendrix %.1f ms (ratio %.2f)\n", bb, pb, pb / bb
  printf "  processor time: bare %.1f ms, Pendrix %.1f ms (ratio %.2f)\n", bc, pc, pc / bc
  printf "ratio of medians %.2f (target at most %.1f): %s\n", r, t, (r <= t ? "met" : "missed")
}'
