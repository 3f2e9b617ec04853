# Sourced by the live benchmarks: the CPU a running program takes, from
# /proc, in percent of one core. Needs calc (tests/lib/drive_game.sh).

ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
main_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat" 2>/dev/null; }

# Per-thread CPU over a window, for finding where the time goes: a line a
# thread, "<id> <name> <ticks>".
thread_table() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "$(basename "$task") $(tr ' ' '_' <"$task/comm") $(awk '{print $14 + $15}' "$task/stat")"
  done
}

# cpu_shares <prefix> <wall seconds> <ticks before> <after> <main thread's before> <after>:
# prints <prefix>_cpu, _cpu_main_thread and _cpu_other_threads, and leaves
# the first in cpu_total.
cpu_shares() {
  local prefix=$1 wall=$2 main
  cpu_total=$(calc "100 * ($4 - $3) / $ticks_per_second / $wall")
  main=$(calc "100 * ($6 - $5) / $ticks_per_second / $wall")
  printf '%s %.2f %%core\n' "${prefix}_cpu" "$cpu_total"
  printf '%s %.2f %%core\n' "${prefix}_cpu_main_thread" "$main"
  printf '%s %.2f %%core\n' "${prefix}_cpu_other_threads" "$(calc "$cpu_total - $main")"
}

# thread_shares <prefix> <wall seconds> <table before> <table after>: each
# thread's share, as comment lines on standard error.
thread_shares() {
  join "$3" "$4" |
    awk -v w="$2" -v hz="$ticks_per_second" -v p="$1" \
      '{printf "# %s thread %s %s: %.2f %%core\n", p, $1, $2, 100 * ($5 - $3) / hz / w}' >&2
}
