#!/usr/bin/env bash
# Times quorvik-extract against ripgrep's "rg -o" over the same 200 MB corpus, side by side in one
# run: on one core, on two and on every core, the programs run alternately, best of RUNS each; then
# the peak memory of quorvik-extract as a multiple of the input, and a pane's Clean beside the
# scanner (bench-pane-clean). The machine's load is printed before and after.
# Usage: bench/compare-rg.sh [RUNS]   (environment: QV_BENCH_BUILD, the Release build folder;
# QV_BENCH_BASELINE, another quorvik-extract to time alongside, such as an older build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BENCH_BUILD:-$root/build-bench}"
baseline="${QV_BENCH_BASELINE:-}"
runs="${1:-5}"
size=200000000
seed=1

for tool in rg taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-rg: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target quorvik-extract quorvik-corpus bench-pane-clean >/dev/null
extract="$build/bin/quorvik-extract"
corpus="$build/corpus-$seed-$size.txt"
[ -f "$corpus" ] || "$build/bin/quorvik-corpus" "$seed" "$size" "$corpus"
input_bytes=$(stat -c %s "$corpus")
pattern='[[:alnum:]._%+-]+@[[:alnum:].-]+'

# The cores to use: the last one alone, the first two, all of them.
cores=$(nproc)
one=$((cores - 1))
two="0,1"
[ "$cores" -ge 2 ] || two="0"
all="0-$one"

# seconds, milliseconds, best
source "$root/bench/timing.sh"

echo "machine: $cores cores; load before: $(uptime | sed 's/.*load average: //')"
echo "corpus:  $corpus ($input_bytes bytes, seed $seed, $(tr -cd '@' <"$corpus" | wc -c) at signs)"
cat "$corpus" >/dev/null # into the page cache

printf '\n%-10s %10s %12s' "cores" "rg -o" "quorvik" 
[ -n "$baseline" ] && printf ' %12s' "baseline"
printf ' %14s' "quorvik/rg"
[ -n "$baseline" ] && printf ' %14s' "baseline/rg"
printf '   (best of %s, alternating)\n' "$runs"
for set in "$one" "$two" "$all"; do
  rg_t=() qv_t=() base_t=()
  for ((i = 0; i < runs; i++)); do
    rg_t+=("$(seconds taskset -c "$set" rg -o "$pattern" "$corpus")")
    qv_t+=("$(seconds taskset -c "$set" "$extract" "$corpus")")
    [ -n "$baseline" ] && base_t+=("$(seconds taskset -c "$set" "$baseline" "$corpus")")
  done
  rg_best=$(best "${rg_t[@]}") qv_best=$(best "${qv_t[@]}")
  label="$set"
  [ "$set" = "$all" ] && label="all ($cores)"
  printf '%-10s %9ss %11ss' "$label" "$rg_best" "$qv_best"
  if [ -n "$baseline" ]; then
    base_best=$(best "${base_t[@]}")
    printf ' %11ss' "$base_best"
  fi
  awk -v q="$qv_best" -v r="$rg_best" 'BEGIN { printf " %14.3f", q / r }'
  [ -n "$baseline" ] && awk -v q="$base_best" -v r="$rg_best" 'BEGIN { printf " %14.3f", q / r }'
  echo
done
echo "goals: one core at most 0.5 of rg's time, all cores at most 0.1"

# A small file, where starting the program is most of the time: best of 20, alternating.
small="$build/corpus-$seed-4096.txt"
[ -f "$small" ] || "$build/bin/quorvik-corpus" "$seed" 4096 "$small"
rg_t=() qv_t=()
for ((i = 0; i < 20; i++)); do
  rg_t+=("$(milliseconds rg -o "$pattern" "$small")")
  qv_t+=("$(milliseconds "$extract" "$small")")
done
printf '\na 4 KB file: rg -o %s ms, quorvik %s ms (best of 20)\n' "$(best "${rg_t[@]}")" "$(best "${qv_t[@]}")"

peak_kb=$( { /usr/bin/time -f '%M' "$extract" "$corpus" >/dev/null; } 2>&1 | tail -n 1)
awk -v k="$peak_kb" -v n="$input_bytes" \
  'BEGIN { printf "\npeak memory: %d MiB = %.2f x the input (goal: at most 2.50)\n", k / 1024, k * 1024 / n }'
"$extract" --stats "$corpus" 2>&1 >/dev/null | sed 's/^/quorvik-extract --stats: /'

echo
"$build/bin/bench-pane-clean" 20000000 "$runs" 2>/dev/null
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
