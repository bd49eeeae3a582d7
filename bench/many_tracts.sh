#!/bin/sh
# Many tracts at once: TRACTS tracts (default 200) with two models each (17
# and 28), run as batch plans one process at a time, then on every core with
# `xargs -P` and with GNU parallel, OMP_NUM_THREADS=1 throughout; for 1000
# and for 4999 iterations a tract. Beside them the ideal: a pure CPU loop as
# long as one tract took alone, as many copies as tracts, run one at a time
# and then one per core at once. Prints tracts per second, each speed-up
# as a fraction of the core count and of the ideal's, and the machine's load
# average before each measurement (other work on the machine lowers every
# figure of that measurement).
#
#   bench/many_tracts.sh [BUILD_DIR] [TRACTS] [nosync|sync] [ITERATIONS...]
#
# BUILD_DIR is a built tree (default: build); the work folder is a temporary
# folder under TMPDIR. With "nosync" every kestonb runs under eatmydata
# (Debian's eatmydata), its fsyncs made no-ops: the difference is what the
# syncs of the area files and the record cost. ITERATIONS (default: 1000 and
# 4999) sets the size of each tract. Not part of the test run.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
tracts=${2:-200}
mode=${3:-sync}
[ $# -gt 3 ] && shift 3 || set -- 1000 4999
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/many-tracts.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PATH="$build/assess:$PATH" OMP_NUM_THREADS=1
command -v parallel >/dev/null || { echo "GNU parallel is needed (Debian's parallel)" >&2; exit 2; }
wrap=
if [ "$mode" = nosync ]; then
  command -v eatmydata >/dev/null || { echo "eatmydata is needed (Debian's eatmydata)" >&2; exit 2; }
  wrap=eatmydata
fi

# One tract in its folder: the same command for every way of running them.
cat > "$work/tract.sh" <<TRACT
#!/bin/sh
cd "\$1" && exec $wrap kestonb --batch plan.toml 2>batch.log
TRACT
chmod +x "$work/tract.sh"

table() {  # $1: iterations. Every tract with a porphyry copper and a massive sulfide run.
  echo "tract,requested_by,area_name,iterations,base_seed,model,quantiles,p0"
  i=1
  while [ "$i" -le "$tracts" ]; do
    t=$(printf 'T%03d' "$i")
    echo "$t,Benchmark,Tract $i,$1,20261224,17,1 3 8,"
    echo "$t,Benchmark,Tract $i,$1,20261224,28,0 1 2 4 8,0.2"
    i=$((i + 1))
  done
}
setup() {  # $1: the folder of the plan folders
  rm -rf "$1"
  "$src/scripts/tracts-to-plans" "$work/tracts.csv" "$1"
  for d in "$1"/*/; do
    cp "$build/examples/TNTABLE.DAT" "$build"/examples/*.DEF "$build"/examples/MOD*.PAR "$d"
  done
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
# The pure CPU loop: N steps of floating-point work in awk.
echo 'BEGIN { s = 0; for (i = 0; i < n; i++) s += i * 0.5; if (s < 0) print s }' > "$work/loop.awk"
loop() { awk -v n="$1" -f "$work/loop.awk"; }

report() {  # $1: name, $2: seconds, $3: serial seconds, $4: ideal speed-up (none: no ratio)
  awk -v name="$1" -v s="$2" -v one="$3" -v n="$tracts" -v c="$cores" -v ideal="${4:-0}" 'BEGIN {
    printf "%-15s %7.1f tracts/s (%6.2f s)", name, n / s, s
    if (ideal > 0) printf "  speed-up %5.2f = %.2f x the cores, %.2f x the ideal",
                          one / s, one / s / c, one / s / ideal
    printf "\n" }'
}

for iterations in "$@"; do
  table "$iterations" > "$work/tracts.csv"
  echo "tracts: $tracts of $iterations iterations, models 17 and 28; cores: $cores${wrap:+; fsyncs off}"

  setup "$work/one"
  echo "  load before one at a time: $(load)"
  start=$(now)
  for d in "$work"/one/*/; do "$work/tract.sh" "$d"; done
  serial=$(since "$start")

  # The ideal: as many copies of a loop as long as one tract as there are
  # tracts, one at a time, then a core's count at once (xargs -P).
  steps=2000000
  start=$(now)
  loop "$steps"
  per_step=$(awk -v s="$(since "$start")" -v n="$steps" 'BEGIN { print s / n }')
  steps=$(awk -v t="$serial" -v n="$tracts" -v p="$per_step" 'BEGIN { printf "%d", t / n / p }')
  echo "  load before the ideal:     $(load)"
  start=$(now)
  i=0
  while [ "$i" -lt "$tracts" ]; do loop "$steps"; i=$((i + 1)); done
  loop_one=$(since "$start")
  start=$(now)
  i=0
  while [ "$i" -lt "$tracts" ]; do echo "$steps"; i=$((i + 1)); done |
    xargs -I {} -P "$cores" awk -v n={} -f "$work/loop.awk"
  loop_all=$(since "$start")
  ideal=$(awk -v a="$loop_one" -v b="$loop_all" 'BEGIN { print a / b }')

  setup "$work/xargs"
  echo "  load before xargs -P:      $(load)"
  start=$(now)
  printf '%s\0' "$work"/xargs/*/ | xargs -0 -n 1 -P "$cores" "$work/tract.sh"
  with_xargs=$(since "$start")

  setup "$work/parallel"
  echo "  load before GNU parallel:  $(load)"
  start=$(now)
  parallel --will-cite -j "$cores" "$work/tract.sh" ::: "$work"/parallel/*/
  with_parallel=$(since "$start")

  # Every way leaves the same areas.
  for d in "$work"/one/*/; do
    t=$(basename "$d")
    for way in xargs parallel; do
      cmp -s "$d/$t.TOT" "$work/$way/$t/$t.TOT" || { echo "$t: the totals differ ($way)" >&2; exit 1; }
    done
  done

  awk -v a="$loop_one" -v b="$loop_all" -v c="$cores" -v n="$tracts" 'BEGIN {
    printf "  ideal: %d loops of %.3f s, one at a time %.2f s, %d at once %.2f s: speed-up %.2f = %.2f x the cores\n",
           n, a / n, a, c, b, a / b, a / b / c }'
  report "  one at a time" "$serial" "$serial"
  report "  xargs -P" "$with_xargs" "$serial" "$ideal"
  report "  GNU parallel" "$with_parallel" "$serial" "$ideal"
done
