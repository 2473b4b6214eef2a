# Sourced by the benchmarks that need a display of their own.
#
# start_private_xvfb WORK [XVFB_ARGUMENT...]
#   Starts Xvfb on a free display (1280x800x24, no TCP), which writes its number to fd 3 once it
#   is ready; sets xvfb_pid and exports DISPLAY. Its log is WORK/xvfb.log. When it does not start,
#   says "skipped" and ends the script (a benchmark without a display has nothing to measure).
start_private_xvfb() {
  local work=$1
  shift
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; cat "$work/xvfb.log"; exit 0; }
  export DISPLAY=:$(head -n1 "$work/display")
}
