#!/usr/bin/env bash
# Times quorvik-extract against ripgrep's "rg -o" over two 200 MB corpora, side by side in one run:
# the benchmark corpus, where addresses repeat, and one where most are distinct (a contact export's
# rows and a list archive's From lines). For each, on one core, on two and on every core, the
# programs run alternately, best of RUNS each; then the peak memory of quorvik-extract on one core
# and on every core as a multiple of the input, and the bytes each distinct entry costs beyond the
# mapped input. Then a 4 KB file and a pane's Clean beside the scanner (bench-pane-clean). The
# machine's load is printed before, between the corpora and after.
# Usage: bench/compare-rg.sh [RUNS]   (environment: QV_BENCH_BUILD, the Release build folder;
# QV_BENCH_BASELINE, another quorvik-extract to time alongside, such as an older build;
# QV_BENCH_CORPORA, the corpora to time: "repeating distinct" by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BENCH_BUILD:-$root/build-bench}"
baseline="${QV_BENCH_BASELINE:-}"
corpora="${QV_BENCH_CORPORA:-repeating distinct}"
runs="${1:-5}"
size=200000000
seed=1

for tool in rg taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-rg: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target quorvik-extract quorvik-corpus bench-pane-clean >/dev/null
extract="$build/bin/quorvik-extract"
pattern='[[:alnum:]._%+-]+@[[:alnum:].-]+'

# The cores to use: the last one alone, the first two, all of them.
cores=$(nproc)
one=$((cores - 1))
two="0,1"
[ "$cores" -ge 2 ] || two="0"
all="0-$one"

# seconds, milliseconds, best
source "$root/bench/timing.sh"

load() { uptime | sed 's/.*load average: //'; }

# Peak resident memory in KiB of one run of the command.
peak_kb() { { /usr/bin/time -f '%M' "$@" >/dev/null; } 2>&1 | tail -n 1; }

# corpus NAME: the file of that corpus, written once.
corpus() {
  local file
  case "$1" in
  repeating)
    file="$build/corpus-$seed-$size.txt"
    [ -f "$file" ] || "$build/bin/quorvik-corpus" "$seed" "$size" "$file"
    ;;
  distinct)
    file="$build/distinct-$seed-$size.txt"
    [ -f "$file" ] || "$build/bin/quorvik-corpus" --distinct "$seed" "$size" "$file"
    ;;
  *) echo "compare-rg: no corpus $1 (repeating, distinct)" >&2; exit 1 ;;
  esac
  echo "$file"
}

# memory LABEL PROGRAM FILE BYTES DISTINCT: the peak on one core and on every core, as a multiple of
# the input, and beyond the input per distinct entry.
memory() {
  local label="$1" program="$2" file="$3" bytes="$4" distinct="$5" set kb
  for set in "$one" "$all"; do
    kb=$(peak_kb taskset -c "$set" "$program" "$file")
    awk -v l="$label" -v s="$set" -v k="$kb" -v n="$bytes" -v d="$distinct" -v a="$all" -v c="$cores" \
      'BEGIN { printf "peak memory, %s, %s: %d MiB = %.2f x the input; %.0f bytes a distinct entry beyond it\n",
               l, (s == a ? "all " c " cores" : "one core"), k / 1024, k * 1024 / n, (k * 1024 - n) / d }'
  done
}

echo "machine: $cores cores; load before: $(load)"
for name in $corpora; do
  file=$(corpus "$name")
  input_bytes=$(stat -c %s "$file")
  cat "$file" >/dev/null # into the page cache
  counts=$("$extract" --stats --bad /dev/null "$file" 2>&1 >/dev/null | sed -n 's/^good: \([0-9]*\), bad: \([0-9]*\)$/\1 \2/p')
  good=${counts% *} bad=${counts#* }
  echo
  echo "corpus $name: $file ($input_bytes bytes, seed $seed, $(tr -cd '@' <"$file" | wc -c) at signs," \
    "$good distinct good, $bad distinct bad); load: $(load)"
  printf '%-10s %10s %12s' "cores" "rg -o" "quorvik"
  [ -n "$baseline" ] && printf ' %12s' "baseline"
  printf ' %14s' "quorvik/rg"
  [ -n "$baseline" ] && printf ' %14s' "baseline/rg"
  printf '   (best of %s, alternating)\n' "$runs"
  for set in "$one" "$two" "$all"; do
    rg_t=() qv_t=() base_t=()
    for ((i = 0; i < runs; i++)); do
      rg_t+=("$(seconds taskset -c "$set" rg -o "$pattern" "$file")")
      qv_t+=("$(seconds taskset -c "$set" "$extract" "$file")")
      [ -n "$baseline" ] && base_t+=("$(seconds taskset -c "$set" "$baseline" "$file")")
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
  memory quorvik "$extract" "$file" "$input_bytes" $((good + bad))
  [ -n "$baseline" ] && memory baseline "$baseline" "$file" "$input_bytes" $((good + bad))
  "$extract" --stats "$file" 2>&1 >/dev/null | sed 's/^/quorvik-extract --stats: /'
done
echo
echo "goals: one core at most 0.35 of rg's time, all cores at most 0.08; peak memory at most 1.5 x the input"

# A small file, where starting the program is most of the time: best of 20, alternating.
small="$build/corpus-$seed-4096.txt"
[ -f "$small" ] || "$build/bin/quorvik-corpus" "$seed" 4096 "$small"
rg_t=() qv_t=()
for ((i = 0; i < 20; i++)); do
  rg_t+=("$(milliseconds rg -o "$pattern" "$small")")
  qv_t+=("$(milliseconds "$extract" "$small")")
done
printf '\na 4 KB file: rg -o %s ms, quorvik %s ms (best of 20)\n' "$(best "${rg_t[@]}")" "$(best "${qv_t[@]}")"

echo
"$build/bin/bench-pane-clean" 20000000 "$runs" 2>/dev/null
echo
echo "load after: $(load)"
