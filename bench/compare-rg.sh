#!/usr/bin/env bash
# Times quorvik-extract against ripgrep's "rg -o" over the same 200 MB corpus, side by side in one
# run, and measures the peak memory of quorvik-extract as a multiple of the input size.
# Usage: bench/compare-rg.sh [RUNS]   (environment: QV_BENCH_BUILD, the Release build folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BENCH_BUILD:-$root/build-bench}"
runs="${1:-5}"
size=200000000
seed=1

for tool in rg /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-rg: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target quorvik-extract quorvik-corpus >/dev/null
extract="$build/bin/quorvik-extract"
corpus="$build/corpus-$seed-$size.txt"
[ -f "$corpus" ] || "$build/bin/quorvik-corpus" "$seed" "$size" "$corpus"

# Seconds taken by one run of the command, its output thrown away.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the page cache, then alternate the two programs so that both see the same machine.
cat "$corpus" >/dev/null
rg_times=() qv_times=()
for ((i = 0; i < runs; i++)); do
  rg_times+=("$(seconds rg -o '[[:alnum:]._%+-]+@[[:alnum:].-]+' "$corpus")")
  qv_times+=("$(seconds "$extract" "$corpus")")
done
rg_median=$(printf '%s\n' "${rg_times[@]}" | median)
qv_median=$(printf '%s\n' "${qv_times[@]}" | median)

peak_kb=$( { /usr/bin/time -f '%M' "$extract" "$corpus" >/dev/null; } 2>&1 | tail -n 1)
input_bytes=$(stat -c %s "$corpus")

echo "corpus: $corpus ($input_bytes bytes, seed $seed)"
echo "rg -o:            median $rg_median s over $runs runs (${rg_times[*]})"
echo "quorvik-extract:  median $qv_median s over $runs runs (${qv_times[*]})"
awk -v q="$qv_median" -v r="$rg_median" 'BEGIN { printf "time ratio:       %.3f of rg'"'"'s time (goal: at most 0.200)\n", q / r }'
awk -v k="$peak_kb" -v n="$input_bytes" \
  'BEGIN { printf "peak memory:      %d MiB = %.2f x input (goal: at most 3.50)\n", k / 1024, k * 1024 / n }'
"$extract" --stats "$corpus" 2>&1 >/dev/null | sed 's/^/quorvik-extract --stats: /'
