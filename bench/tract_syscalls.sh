#!/bin/sh
# The system calls of one tract: `strace -c -f` of kestonb --batch on one
# plan of two runs (models 17 and 28) of ITERATIONS iterations.
#
#   bench/tract_syscalls.sh [BUILD_DIR] [ITERATIONS]
#
# BUILD_DIR is a built tree (default: build); ITERATIONS defaults to 1000.
# Prints strace's table (calls per system call, slowest first). Not part of
# the test run.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
iterations=${2:-1000}
command -v strace >/dev/null || { echo "strace is needed (Debian's strace)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tract-syscalls.XXXXXX")
trap 'rm -rf "$work"' EXIT
{
  echo "tract,requested_by,area_name,iterations,base_seed,model,quantiles,p0"
  echo "T001,Benchmark,Tract 1,$iterations,20261224,17,1 3 8,"
  echo "T001,Benchmark,Tract 1,$iterations,20261224,28,0 1 2 4 8,0.2"
} > "$work/tracts.csv"
"$src/scripts/tracts-to-plans" "$work/tracts.csv" "$work/plans"
cp "$build/examples/TNTABLE.DAT" "$build"/examples/*.DEF "$build"/examples/MOD*.PAR "$work/plans/T001"
cd "$work/plans/T001"
OMP_NUM_THREADS=1 strace -c -f -o "$work/table" "$build/assess/kestonb" --batch plan.toml 2>batch.log
echo "one tract: $iterations iterations, models 17 and 28, OMP_NUM_THREADS=1"
cat "$work/table"
