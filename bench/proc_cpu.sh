# Sourced by the bench scripts.
# cpu_ns PID: CPU time of a process and its threads so far, in nanoseconds,
# from the scheduler's own count (schedstat). The tick counts of
# /proc/PID/stat are a sample: a process that wakes for a millisecond each
# second is charged a whole tick or nothing, and one minute of them read
# anywhere from 5 to 19 s per hour for the same gpsd + cgps. Without
# schedstat (a kernel built without it) the ticks are all there is.
cpu_ns() {
  if compgen -G "/proc/$1/task/*/schedstat" >/dev/null; then
    cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1000000000 / hz }' "/proc/$1/stat"
  fi
}
# s_per_hour NS0 NS1 SECONDS: CPU seconds per hour over a window.
s_per_hour() { echo "($2 - $1) / 1000000000 * 3600 / $3" | bc -l; }
