#!/usr/bin/env bash
# What kestrix with its web pages costs in memory, against a bare QWebEngineView window
# (benchmarks/idle/bare_web_view.cpp) showing one content page of the same kestrix-service, in
# one run on a private Xvfb with software OpenGL:
#
#   - USS (private memory, which other programs sharing the same libraries do not change) and
#     PSS of the whole process tree (kestrix and its QtWebEngineProcess helpers) after the login
#     as demo, after each channel and workspace page is opened, and after every one has been
#     opened once and the client has settled; the bare view's tree measured the same way. USS
#     twice: summed over the processes, and as the tree's own private memory, which also
#     counts the pages its processes share among themselves only (run as root to read it;
#     common/tree_private.py);
#   - the ratios of the two; goal: the client's private memory at most 1.0 times the bare
#     view's after every page (the tree's own when it can be read, else the sum);
#   - the client's processor share while it then sits idle with the main window shown
#     (goal: at most 3 % of one core, its web processes included).
#
# The client runs from a program folder of its own with its own settings, home and runtime
# folders (as in idle_cost.sh); the bare view runs after the client has ended, so that neither
# shares library pages with the other.
#
# Figures (private to the tree, after every page, against the bare view in the same run): a
# renderer per browser 1.31x in 8 processes; one renderer for all 1.12x in 4 (after the login
# 0.89x, idle 1.7 % of a core); hidden frames giving their pages back, covered by a picture of
# the page until it has been drawn again, 1.01x; the script engine in lite mode as well 1.00x
# (236.4 MiB against 236.5; idle 1.6 % of a core). Freezing the pages of hidden frames,
# malloc_trim and turning off the back-forward cache gave nothing (docs/ARCHITECTURE.md,
# Memory). Only the ratios of one run compare: the tree's own private memory moves with
# whether other programs on the machine map the same web engine (leave no other client
# running beside it).
#
# Usage: web_memory.sh BUILD_DIR
#   (KX_BENCH_QUICK=1: short waits, only to show it still works; goals not judged)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
kestrix=$build/bin/kestrix
service=$build/bin/kestrix-service
driver=$build/benchmarks/idle_x_driver
bare=$build/benchmarks/idle_bare_web_view

for needed in "$kestrix" "$service" "$driver" "$bare"; do
  [ -x "$needed" ] || { echo "skipped: $needed is not built"; exit 0; }
done
[ -f "$build/bin/lib/libkx_pages.so" ] || { echo "skipped: the pages module is not built"; exit 0; }
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 0; }

quick=${KX_BENCH_QUICK:-0}
if [ "$quick" = 1 ]; then settle=2; page_settle=1; sample=2; else settle=8; page_settle=3; sample=10; fi
memory_goal=1.0
cpu_goal=3

source "$here/common/stand_in.sh"
source "$here/common/private_xvfb.sh"
source "$here/common/process_tree.sh"
source "$here/common/client_run.sh"
start_stand_in web_memory "$service"

work=$(mktemp -d "${TMPDIR:-/tmp}/kx-webmem-XXXXXX")
xvfb_pid=
tray_pid=
client_pid=
bare_pid=
trap 'end_client_run "$client_pid" "$bare_pid"' EXIT

fail() { echo "web_memory: $*"; exit 1; }

# The bare view shows the first reference item of the latest day that has one; the client runs
# from a program folder of its own.
first_reference_page
make_program_folder
start_client_desktop

# measure PID LABEL: one line of figures of PID's tree.
measure() {
  tree_memory "$1"
  printf '  USS %6.1f PSS %6.1f private to the tree %6s MiB in %d processes (the program alone USS %6.1f): %s\n' \
    "$tree_uss" "$tree_pss" "$tree_private" "$tree_count" "$main_uss" "$2"
}

# list_processes PID: USS of each process of PID's tree with its parent and kind (the web
# engine's --type; the renderers the zygote forks keep its command line).
list_processes() {
  local p kind
  for p in $(tree "$1" | sort -n); do
    kind=$(tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | sed -n 's/^--type=//p' | head -n1) || true
    awk -v p="$p" -v pp="$(ps -o ppid= -p "$p" | tr -d ' ')" -v k="${kind:-program}" '
      /^Private_(Clean|Dirty):/ { uss += $2 }
      END { printf "    pid %-8s parent %-8s USS %6.1f MiB  %s\n", p, pp, uss / 1024, k }' \
      "/proc/$p/smaps_rollup" 2>/dev/null || true
  done
}

# A first start of the bare view fills the disk and font caches for both programs.
read -r _ warm_pid < <("$driver" start 0 0 0 0 60000 "$bare" "$page") || fail "the bare web view showed no page"
stop_group "$warm_pid"
sleep 1

echo "memory of the process tree (the bare view shows $page):"
setsid "$app/kestrix" >"$work/kestrix.log" 2>&1 &
client_pid=$!
login_window=$("$driver" window "$client_pid" 1 30000) || fail "no login window"
# Where the main window shows the first row of the 参考资讯 list (window coordinates).
"$driver" login "$client_pid" "$login_window" demo demo123 80 108 300 24 60000 >"$work/login.out" ||
  fail "no main window with today's list after the login"
read -r _ main_window <"$work/login.out"
sleep "$settle"
measure "$client_pid" "after the login"
login_uss=$tree_uss
login_private=$tree_private
login_pss=$tree_pss

# Every channel and workspace page once, through the menus: Vantelo (four channels), 信息查询,
# 个人理财 (four workspace pages); then back to 参考资讯.
open_page() {
  local label=$1
  shift
  "$driver" keys "$main_window" Alt "$@" Return pause pause
  sleep "$page_settle"
  measure "$client_pid" "$label"
}
open_page "+ 每月前瞻信息" Down
open_page "+ 投资日历" Down Down
open_page "+ 精彩回顾" Down Down Down Down
open_page "+ 信息查询" Right
open_page "+ 自选股" Right Right Down
open_page "+ 我的提醒" Right Right Down Down
open_page "+ 我的收藏" Right Right Down Down Down
open_page "+ 工作日志" Right Right Down Down Down Down
open_page "+ 参考资讯 again" Down Down Down
sleep "$settle"
measure "$client_pid" "after every page, settled"
pages_uss=$tree_uss
pages_private=$tree_private
pages_pss=$tree_pss
list_processes "$client_pid"

tree_cpu "$client_pid" "$sample"
client_cpu=$tree_cpu
stop_group "$client_pid"
client_pid=

read -r _ bare_pid < <("$driver" start 0 0 0 0 60000 "$bare" "$page") || fail "the bare web view showed no page"
sleep "$settle"
measure "$bare_pid" "bare web view"
bare_uss=$tree_uss
bare_private=$tree_private
bare_pss=$tree_pss
list_processes "$bare_pid"
stop_group "$bare_pid"
bare_pid=

awk -v lu="$login_uss" -v pu="$pages_uss" -v bu="$bare_uss" -v lp="$login_pss" -v pp="$pages_pss" \
    -v bp="$bare_pss" -v lv="$login_private" -v pv="$pages_private" -v bv="$bare_private" 'BEGIN {
  printf "against the bare view (after the login, after every page):\n"
  printf "  USS summed over the processes %.2fx %.2fx\n", lu / bu, pu / bu
  printf "  PSS                           %.2fx %.2fx\n", lp / bp, pp / bp
  if (bv != "-")
    printf "  private to the tree           %.2fx %.2fx\n", lv / bv, pv / bv
}'
echo "processor share over $sample s after every page, main window shown: $client_cpu % of one core (goal at most $cpu_goal %)"

status=0
if [ "$quick" != 1 ]; then
  # The tree's own private memory when it can be read, else the sum of the processes' USS.
  if [ "$bare_private" != - ]; then
    kind="private to the tree"
    ratio=$(awk -v p="$pages_private" -v b="$bare_private" 'BEGIN { printf "%.2f", p / b }')
  else
    kind="USS summed over the processes"
    ratio=$(awk -v p="$pages_uss" -v b="$bare_uss" 'BEGIN { printf "%.2f", p / b }')
  fi
  if awk -v v="$ratio" -v g="$memory_goal" 'BEGIN { exit !(v <= g) }'; then
    echo "memory after every page, $kind, ${ratio}x (goal at most ${memory_goal}x): met"
  else
    echo "memory after every page, $kind, ${ratio}x (goal at most ${memory_goal}x): missed"
    status=1
  fi
  if awk -v v="$client_cpu" -v g="$cpu_goal" 'BEGIN { exit !(v <= g) }'; then
    echo "idle processor share $client_cpu % (goal at most $cpu_goal %): met"
  else
    echo "idle processor share $client_cpu % (goal at most $cpu_goal %): missed"
    status=1
  fi
fi
exit $status
