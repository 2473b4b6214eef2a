# Sourced by the benchmarks that measure a program together with the processes it starts (the
# web engine's QtWebEngineProcess helpers).
#
#   tree PID
#     Prints PID and every process descended from it, one a line.
#   tree_memory PID
#     Sets tree_uss and tree_pss (MiB) of PID's tree, main_uss and main_pss of PID alone, and
#     tree_count (processes), from /proc/<pid>/smaps_rollup. USS counts the private pages only
#     (what other programs mapping the same libraries do not change); PSS shares each shared
#     page among the processes that map it. tree_uss is the sum of the processes' USS, which
#     misses the pages they share among themselves only; tree_private (MiB, or "-" without the
#     rights to read page frames) is the tree's own private memory, those pages included
#     (tree_private.py).

tree() {
  ps -e -o pid= -o ppid= | awk -v root="$1" '
    { parent[$1] = $2; pids[NR] = $1 }
    END {
      for (i in pids) {
        p = pids[i]
        for (q = p; q != "" && q != 0 && q != 1; q = parent[q])
          if (q == root) { print p; break }
      }
    }'
}

tree_memory() {
  local root=$1 p
  read -r tree_uss tree_pss main_uss main_pss tree_count < <(
    for p in $(tree "$root"); do
      awk -v p="$p" '/^Pss:/ { pss = $2 } /^Private_(Clean|Dirty):/ { uss += $2 }
                     END { if (pss != "") print p, pss, uss }' "/proc/$p/smaps_rollup" 2>/dev/null || true
    done | awk -v root="$root" '
      { pss += $2; uss += $3; n++; if ($1 == root) { mp = $2; mu = $3 } }
      END { printf "%.1f %.1f %.1f %.1f %d\n", uss / 1024, pss / 1024, mu / 1024, mp / 1024, n }')
  tree_private=$(python3 "$(dirname "${BASH_SOURCE[0]}")/tree_private.py" $(tree "$root") 2>/dev/null) ||
    tree_private=-
}

#   tree_cpu PID SECONDS
#     Sets tree_cpu: the processor share (percent of one core) PID's tree used over SECONDS; a
#     process born meanwhile counts from its start.
tree_cpu() {
  local root=$1 seconds=$2 before after start end
  tree_ticks() {
    local p
    for p in $(tree "$1"); do
      awk -v p="$p" '{ sub(/^.*\) /, ""); print p, $12 + $13 }' "/proc/$p/stat" 2>/dev/null || true
    done
  }
  before=$(tree_ticks "$root")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(tree_ticks "$root")
  end=$(date +%s.%N)
  tree_cpu=$(awk -v hz="$(getconf CLK_TCK)" -v s="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" '
    FNR == NR { before[$1] = $2; next }
    { used += $2 - before[$1] }
    END { printf "%.2f\n", 100 * used / hz / s }' <(echo "$before") <(echo "$after"))
}
