#!/usr/bin/env bash
# Start time of a program against a bare Qt Widgets window: milliseconds from the start of the
# process until its first top-level window is mapped and painted, each program measured in turn
# on a private Xvfb server by the start-up probe.
# Usage: startup_ratio.sh BUILD_DIR LABEL PROGRAM TARGET
#   (KX_BENCH_QUICK=1: two rounds, only to show it still works)
set -euo pipefail
build=$1
label=$2
program=$3
target=$4
bare=$build/benchmarks/pendrix_bare_window
probe=$build/benchmarks/pendrix_startup_probe

for needed in "$program" "$bare" "$probe"; do
  [ -x "$needed" ] || { echo "skipped: $needed is not built"; exit 0; }
done
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 0; }

rounds=25
[ "${KX_BENCH_QUICK:-}" = 1 ] && rounds=2

work=$(mktemp -d)
xvfb_pid=
source "$(dirname "${BASH_SOURCE[0]}")/private_xvfb.sh"
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb "$work" -br
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work
# A socket folder of its own, so that a copy of the client the user runs does not take the
# measured start for a second copy.
export TMPDIR=$work

# One unmeasured start of each fills the disk and font caches; then they take turns.
"$probe" "$bare" >/dev/null
"$probe" "$program" >/dev/null
for _ in $(seq "$rounds"); do
  "$probe" "$bare" >>"$work/bare"
  "$probe" "$program" >>"$work/program"
done

# median FILE COLUMN
median() {
  awk -v c="$2" '{ print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
best() { awk '{ print $1 }' "$1" | sort -n | head -n1; }
awk -v b="$(median "$work/bare" 1)" -v p="$(median "$work/program" 1)" \
    -v bb="$(best "$work/bare")" -v pb="$(best "$work/program")" \
    -v bc="$(median "$work/bare" 2)" -v pc="$(median "$work/program" 2)" \
    -v t="$target" -v n="$rounds" -v name="$label" 'BEGIN {
  r = p / b
  printf "first window painted, median of %d starts: bare Qt window %.1f ms, %s %.1f ms\n", n, b, name, p
  printf "  best start: bare %.1f ms, %s %.1f ms (ratio %.2f)\n", bb, name, pb, pb / bb
  printf "  processor time: bare %.1f ms, %s %.1f ms (ratio %.2f)\n", bc, name, pc, pc / bc
  printf "ratio of medians %.2f (target at most %.1f): %s\n", r, t, (r <= t ? "met" : "missed")
}'
