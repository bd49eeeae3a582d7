#!/bin/sh
# Many tracts at once: 200 tracts of 1000 iterations and two models each
# (17 and 28), run as batch plans one process at a time and then on every
# core with GNU parallel, OMP_NUM_THREADS=1 in both. Prints tracts per second
# for each and the speed-up.
#
#   bench/many_tracts.sh [BUILD_DIR] [TRACTS] [nosync|sync] [ITERATIONS]
#
# BUILD_DIR is a built tree (default: build); the work folder is a temporary
# folder under TMPDIR. With "nosync" every kestonb runs under eatmydata
# (Debian's eatmydata), its fsyncs made no-ops: the difference is what the
# syncs of the area files and the record cost. ITERATIONS (default 1000)
# changes the size of each tract. Not part of the test run.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
tracts=${2:-200}
iterations=${4:-1000}
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/many-tracts.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PATH="$build/assess:$PATH" OMP_NUM_THREADS=1
command -v parallel >/dev/null || { echo "GNU parallel is needed (Debian's parallel)" >&2; exit 2; }
wrap=
if [ "${3:-}" = nosync ]; then
  command -v eatmydata >/dev/null || { echo "eatmydata is needed (Debian's eatmydata)" >&2; exit 2; }
  wrap=eatmydata
fi

# The table: every tract with a porphyry copper and a massive sulfide run.
{
  echo "tract,requested_by,area_name,iterations,base_seed,model,quantiles,p0"
  i=1
  while [ "$i" -le "$tracts" ]; do
    t=$(printf 'T%03d' "$i")
    echo "$t,Benchmark,Tract $i,$iterations,20261224,17,1 3 8,"
    echo "$t,Benchmark,Tract $i,$iterations,20261224,28,0 1 2 4 8,0.2"
    i=$((i + 1))
  done
} > "$work/tracts.csv"

setup() {  # $1: the folder of the plan folders
  "$src/scripts/tracts-to-plans" "$work/tracts.csv" "$1"
  for d in "$1"/*/; do
    cp "$build/examples/TNTABLE.DAT" "$build"/examples/*.DEF "$build"/examples/MOD*.PAR "$d"
  done
}
now() { date +%s.%N; }
rate() { awk -v n="$tracts" -v s="$1" 'BEGIN { printf "%.1f", n / s }'; }

setup "$work/one"
start=$(now)
for d in "$work"/one/*/; do
  (cd "$d" && $wrap kestonb --batch plan.toml 2>batch.log)
done
serial=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

setup "$work/all"
start=$(now)
parallel --will-cite -j "$cores" "cd {} && $wrap kestonb --batch plan.toml 2>batch.log" ::: "$work"/all/*/
together=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

# Both ways leave the same areas.
for d in "$work"/one/*/; do
  t=$(basename "$d")
  cmp -s "$d/$t.TOT" "$work/all/$t/$t.TOT" || { echo "$t: the totals differ" >&2; exit 1; }
done

echo "tracts: $tracts of $iterations iterations, models 17 and 28; cores: $cores${wrap:+; fsyncs off}"
echo "one at a time: $(rate "$serial") tracts/s ($serial s)"
echo "all cores:     $(rate "$together") tracts/s ($together s)"
awk -v a="$serial" -v b="$together" -v c="$cores" \
  'BEGIN { printf "speed-up: %.2f (%.2f x the core count)\n", a / b, a / b / c }'
