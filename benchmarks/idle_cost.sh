#!/usr/bin/env bash
# What kestrix costs while it sits idle: logged in against a kestrix-service of its own, on a
# private Xvfb with software OpenGL (llvmpipe), the worst case for a window with web views.
#
#   - processor share over SAMPLE seconds of kestrix and of its web processes
#     (QtWebEngineProcess), with the main window shown on 参考资讯 and untouched, then hidden to
#     the tray, then covered in full by another window; target: at most 3 % of one core shown,
#     kestrix and web processes together;
#   - resident and proportional (PSS) memory of kestrix and its web processes after the login and
#     after every channel and workspace page has been opened once, against a bare QWebEngineView
#     window (benchmarks/idle/bare_web_view.cpp) showing a content page of the same stand-in;
#     target: kestrix's PSS at most 1.5 times the bare view's;
#   - the time from the Return that submits the login until the main window shows today's
#     参考资讯 list, against the time the bare view takes from its start to show its page (no
#     target).
#
# The X server stands in for the desktop as far as needed: benchmarks/idle/x_driver.cpp types the
# keys, owns the tray selection, closes windows as a window manager's close button would and
# puts a window over the screen.
# The client runs from a program folder of its own (a copy of the program, the build's pictures
# and modules) with its own settings, home and runtime folders, so nothing of the build or of the
# user is touched.
#
# Usage: idle_cost.sh BUILD_DIR
#   (KX_BENCH_QUICK=1: a few seconds of sampling, only to show it still works; figures not judged)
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
if [ "$quick" = 1 ]; then sample=3; settle=2; else sample=30; settle=8; fi
cpu_target=3
memory_target=1.5

source "$here/common/stand_in.sh"
source "$here/common/private_xvfb.sh"
# tree PID: the process and its descendants; the figures below split the program from them.
source "$here/common/process_tree.sh"
source "$here/common/client_run.sh"
start_stand_in idle_cost "$service"

work=$(mktemp -d "${TMPDIR:-/tmp}/kx-idle-XXXXXX")
xvfb_pid=
tray_pid=
cover_pid=
client_pid=
bare_pid=
cleanup() {
  [ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null
  end_client_run "$client_pid" "$bare_pid"
}
trap cleanup EXIT

fail() { echo "idle_cost: $*"; exit 1; }

# A user of its own, signed up as the client's sign-up dialog does.
user=idle$(( RANDOM % 9000 + 1000 ))
password=idlepass$(( RANDOM % 90 + 10 ))
[ "$(http_get 10012 "/newloginZeph.php?ua=$user&pw=$password&mail=$user@example.com&mobile=13900000000")" = 1 ] ||
  fail "signing up $user failed"

# The bare view shows the first reference item of the latest day that has one; the client runs
# from a program folder of its own.
first_reference_page
make_program_folder
start_client_desktop

clk_tck=$(getconf CLK_TCK)

# ticks PID...: processor time used (user + system) in clock ticks, per process "pid ticks".
ticks() {
  local p
  for p in "$@"; do
    [ -r "/proc/$p/stat" ] && awk -v p="$p" '{ sub(/^.*\) /, ""); print p, $12 + $13 }' "/proc/$p/stat" 2>/dev/null
  done
  return 0
}

# cpu ROOT SECONDS: sets main_cpu and web_cpu (percent of one core) of ROOT and of its
# descendants over SECONDS, and x_cpu for the X server.
cpu() {
  local root=$1 seconds=$2 start end before after
  before=$(ticks $(tree "$root") "$xvfb_pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks $(tree "$root") "$xvfb_pid")
  end=$(date +%s.%N)
  read -r main_cpu web_cpu x_cpu < <(awk -v root="$root" -v x="$xvfb_pid" -v hz="$clk_tck" \
      -v s="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" '
    FNR == NR { before[$1] = $2; next }
    { used = $2 - before[$1]   # a process born meanwhile counts from 0
      if ($1 == root) m += used; else if ($1 == x) xs += used; else w += used }
    END { printf "%.2f %.2f %.2f\n", 100 * m / hz / s, 100 * w / hz / s, 100 * xs / hz / s }' \
      <(echo "$before") <(echo "$after"))
}

# memory ROOT: sets main_rss, main_pss, main_uss, web_rss, web_pss, web_uss (MiB) and web_count
# for ROOT and its descendants. PSS shares each shared page among the processes that map it
# (other programs using the same libraries included); USS counts only private pages.
memory() {
  local root=$1 p line
  local -a lines=()
  for p in $(tree "$root"); do
    line=$(awk -v p="$p" '/^Pss:/ { pss = $2 } /^Private_(Clean|Dirty):/ { uss += $2 }
                          END { if (pss != "") print p, pss, uss }' "/proc/$p/smaps_rollup" 2>/dev/null) || continue
    [ -n "$line" ] || continue
    lines+=("$line $(awk '/^VmRSS:/ { print $2 }' "/proc/$p/status" 2>/dev/null)")
  done
  read -r main_rss main_pss main_uss web_rss web_pss web_uss web_count < <(printf '%s\n' "${lines[@]}" | awk -v root="$root" '
    $1 == root { mp = $2; mu = $3; mr = $4; next }
    { wp += $2; wu += $3; wr += $4; n++ }
    END { printf "%.1f %.1f %.1f %.1f %.1f %.1f %d\n", mr / 1024, mp / 1024, mu / 1024, wr / 1024, wp / 1024, wu / 1024, n }')
  total_pss=$(awk -v a="$main_pss" -v b="$web_pss" 'BEGIN { print a + b }')
  total_uss=$(awk -v a="$main_uss" -v b="$web_uss" 'BEGIN { print a + b }')
}

show_memory() {
  printf '  %-19s %s RSS %5.1f PSS %5.1f USS %5.1f; %d web processes RSS %5.1f PSS %5.1f USS %5.1f; total PSS %5.1f USS %5.1f MiB\n' \
    "$1" "$2" "$main_rss" "$main_pss" "$main_uss" "$web_count" "$web_rss" "$web_pss" "$web_uss" "$total_pss" "$total_uss"
}

# Where the main window shows the first row of the 参考资讯 list (window coordinates).
list_row="80 108 300 24"

# A first start of the bare view fills the disk and font caches for both programs.
read -r _ warm_pid < <("$driver" start 0 0 0 0 60000 "$bare" "$page") || fail "the bare web view showed no page"
stop_group "$warm_pid"
sleep 1

# kestrix: log in by keyboard.
setsid "$app/kestrix" >"$work/kestrix.log" 2>&1 &
client_pid=$!
login_window=$("$driver" window "$client_pid" 1 30000) || fail "no login window"
read -r login_ms main_window < <("$driver" login "$client_pid" "$login_window" "$user" "$password" $list_row 60000) ||
  fail "no main window with today's list after the login"

sleep "$settle"
memory "$client_pid"
login_pss=$total_pss
login_uss=$total_uss
show_memory_login=$(show_memory "after the login:" kestrix)

cpu "$client_pid" "$sample"
shown=("$main_cpu" "$web_cpu" "$x_cpu")

# The window's close button hides it into the tray.
"$driver" close "$main_window"
for _ in $(seq 100); do
  "$driver" mapped "$main_window" || break
  sleep 0.05
done
"$driver" mapped "$main_window" && fail "the main window did not hide into the tray"
sleep 2
cpu "$client_pid" "$sample"
hidden=("$main_cpu" "$web_cpu" "$x_cpu")

# A second start brings the window back; another window then covers the whole screen.
( setsid "$app/kestrix" >/dev/null 2>&1 ) || true
main_window=$("$driver" window "$client_pid" 1000 20000) || fail "the main window did not come back"
"$driver" cover >"$work/cover.out" 2>&1 &
cover_pid=$!
for _ in $(seq 100); do
  grep -q ready "$work/cover.out" && break
  sleep 0.05
done
sleep 2
cpu "$client_pid" "$sample"
covered=("$main_cpu" "$web_cpu" "$x_cpu")
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
cover_pid=
sleep 1

# Every channel and workspace page is opened once through the menus: Vantelo (four channels),
# 信息查询, 个人理财 (four workspace pages).
open_page() {
  "$driver" keys "$main_window" Alt "$@" Return pause pause
}
open_page Down                      # 每月前瞻信息
open_page Down Down                 # 投资日历
open_page Down Down Down Down       # 精彩回顾
open_page Right                     # 信息查询
open_page Right Right Down          # 自选股
open_page Right Right Down Down     # 我的提醒
open_page Right Right Down Down Down # 我的收藏
open_page Right Right Down Down Down Down # 工作日志
open_page Down Down Down            # 参考资讯 again
sleep "$settle"
memory "$client_pid"
pages_pss=$total_pss
pages_uss=$total_uss
show_memory_pages=$(show_memory "after every page:" kestrix)
stop_group "$client_pid"
client_pid=

# The bare view.
read -r bare_ms bare_pid < <("$driver" start 0 0 0 0 60000 "$bare" "$page") || fail "the bare web view showed no page"
sleep "$settle"
memory "$bare_pid"
bare_pss=$total_pss
bare_uss=$total_uss
show_memory_bare=$(show_memory "bare web view:" "program")
cpu "$bare_pid" "$sample"
bare_cpu=("$main_cpu" "$web_cpu" "$x_cpu")
stop_group "$bare_pid"
bare_pid=

awk -v s="$sample" -v t="$cpu_target" \
    -v km="${shown[0]}" -v kw="${shown[1]}" -v kx="${shown[2]}" \
    -v hm="${hidden[0]}" -v hw="${hidden[1]}" -v hx="${hidden[2]}" \
    -v cm="${covered[0]}" -v cw="${covered[1]}" -v cx="${covered[2]}" \
    -v bm="${bare_cpu[0]}" -v bw="${bare_cpu[1]}" -v bx="${bare_cpu[2]}" 'BEGIN {
  printf "processor share over %d s (percent of one core; the X server apart):\n", s
  printf "  main window shown:   kestrix %5.2f %%, web processes %5.2f %%, together %5.2f %% (X server %5.2f %%)\n", km, kw, km + kw, kx
  printf "  hidden in the tray:  kestrix %5.2f %%, web processes %5.2f %%, together %5.2f %% (X server %5.2f %%)\n", hm, hw, hm + hw, hx
  printf "  covered by a window: kestrix %5.2f %%, web processes %5.2f %%, together %5.2f %% (X server %5.2f %%)\n", cm, cw, cm + cw, cx
  printf "  bare web view:       program %5.2f %%, web processes %5.2f %%, together %5.2f %% (X server %5.2f %%)\n", bm, bw, bm + bw, bx
}'
echo "memory in MiB (the bare view shows $page):"
echo "$show_memory_login"
echo "$show_memory_pages"
echo "$show_memory_bare"
awk -v lp="$login_pss" -v pp="$pages_pss" -v bp="$bare_pss" -v lu="$login_uss" -v pu="$pages_uss" -v bu="$bare_uss" \
    -v t="$memory_target" -v lm="$login_ms" -v bm="$bare_ms" 'BEGIN {
  printf "  against the bare view: PSS %.2f after the login, %.2f after every page (target at most %.1f after the login); USS %.2f and %.2f\n", lp / bp, pp / bp, t, lu / bu, pu / bu
  printf "time: Return to the main window with today'"'"'s list %.0f ms; bare view start to its page %.0f ms; ratio %.2f\n", lm, bm, lm / bm
}'

status=0
if [ "$quick" != 1 ]; then
  together=$(awk -v a="${shown[0]}" -v b="${shown[1]}" 'BEGIN { print a + b }')
  if awk -v v="$together" -v t="$cpu_target" 'BEGIN { exit !(v <= t) }'; then
    echo "idle processor share $together % (target at most $cpu_target %): met"
  else
    echo "idle processor share $together % (target at most $cpu_target %): missed"
    status=1
  fi
  ratio=$(awk -v l="$login_pss" -v b="$bare_pss" 'BEGIN { printf "%.2f", l / b }')
  if awk -v v="$ratio" -v t="$memory_target" 'BEGIN { exit !(v <= t) }'; then
    echo "memory ratio $ratio (target at most $memory_target): met"
  else
    echo "memory ratio $ratio (target at most $memory_target): missed"
  fi
fi
exit $status
