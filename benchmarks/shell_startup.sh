#!/usr/bin/env bash
# kestrix start time: milliseconds from the start of the process until its login window is
# mapped and painted, against a bare Qt Widgets window started the same way, each measured in
# turn on a private Xvfb server (the probe and the bare window are those of the Pendrix start
# benchmark). Target: kestrix takes at most 1.5 times as long.
# Usage: shell_startup.sh BUILD_DIR   (KX_BENCH_QUICK=1: two rounds, only to show it works)
set -euo pipefail
build=${1:-build}
kestrix=$build/bin/kestrix
bare=$build/benchmarks/pendrix_bare_window
probe=$build/benchmarks/pendrix_startup_probe
target=1.5

for program in "$kestrix" "$bare" "$probe"; do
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

Xvfb -displayfd 3 -screen 0 1280x800x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work
# A socket folder of its own, so a kestrix the user runs does not take the start as a second
# copy; the settings file is the build's own (a start only reads it).
export TMPDIR=$work

"$probe" "$bare" >/dev/null
"$probe" "$kestrix" >/dev/null
for _ in $(seq "$rounds"); do
  "$probe" "$bare" >>"$work/bare"
  "$probe" "$kestrix" >>"$work/kestrix"
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_ms=$(median "$work/bare")
kestrix_ms=$(median "$work/kestrix")
awk -v b="$bare_ms" -v k="$kestrix_ms" -v t="$target" -v n="$rounds" 'BEGIN {
  r = k / b
  printf "login window painted, median of %d starts: bare Qt window %.1f ms, kestrix %.1f ms\n", n, b, k
  printf "ratio %.2f (target at most %.1f): %s\n", r, t, (r <= t ? "met" : "missed")
}'
