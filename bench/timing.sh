# Timing helpers that the comparison scripts source: the wall time of one run of a command, its
# output thrown away, and the best of several times.

# Seconds taken by one run of the command.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# The same in milliseconds, for short runs.
milliseconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}

best() { printf '%s\n' "$@" | sort -n | head -n 1; }
