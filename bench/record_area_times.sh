#!/bin/sh
# The record as a user meets it on a worked area: an area of RUNS runs of
# 4999 iterations of example model 17 (default 50), all added, made with a
# batch plan; then the wall time of `kestonb --resume` (load, checks, the
# area's files compared and restored, exit at the menu) and of kestonr
# (text, CSV and JSON) on it, best of 5 each, and the record's bytes per
# amount kept (iteration and commodity).
#
#   bench/record_area_times.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a built tree (default: build); the work folder is a temporary
# folder under TMPDIR. Not part of the test run.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
runs=${2:-50}
work=$(mktemp -d "${TMPDIR:-/tmp}/record-area.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
for f in TNTABLE.DAT KESTON.HLP 17.DEF MOD17.PAR; do cp "$build/examples/$f" .; done
{
  printf '[area]\nshort_name = "TIMES"\niterations = 4999\n'
  printf 'requested_by = "BENCHMARK"\narea_name = "RECORD TIMES"\nseed = 4242\n'
  i=0
  while [ "$i" -lt "$runs" ]; do
    printf '\n[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n'
    i=$((i + 1))
  done
} >plan.toml
"$build/assess/kestonb" --batch plan.toml 2>/dev/null

best() {  # best of 5 wall times of the command, in seconds
  b=
  for _ in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  printf '%.4f' "$b"
}
resume() { printf '8\n' | "$build/assess/kestonb" --resume TIMES; }
report() { "$build/report/kestonr" --output rep --format text,csv,json TIMES; }
amounts=$(sqlite3 TIMES.db "SELECT (SELECT sum(n) FROM run_amount) + (SELECT sum(n) FROM totals_amount)")
bytes=$(stat -c %s TIMES.db)
echo "area: $runs runs x 4999 iterations, $amounts amounts, $bytes bytes ($(echo "scale=2; $bytes / $amounts" | bc -l) bytes per amount)"
echo "kestonb --resume: $(best resume) s"
echo "kestonr text,csv,json: $(best report) s"
