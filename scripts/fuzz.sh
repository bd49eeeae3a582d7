#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each for SECONDS seconds
# (default 60), JOBS targets at a time (default: a quarter of the cores, 1 to 4).
# Seeds come from tests/fuzz/corpus/<target without _fuzz>/; new inputs go to
# $FUZZ_BUILD/corpus/<target>/, findings to $FUZZ_BUILD/findings/<target>/
# (FUZZ_BUILD defaults to build-fuzz). Exits non-zero when a target finds
# something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cores=$(nproc)
default_jobs=$(( cores / 4 ))
(( default_jobs < 1 )) && default_jobs=1
(( default_jobs > 4 )) && default_jobs=4
jobs=${JOBS:-$default_jobs}
build=${FUZZ_BUILD:-build-fuzz}
bash scripts/setup.sh test
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTON_TESTS=OFF -DKESTON_FUZZ=ON >/dev/null
cmake --build "$build" -j"$cores"
targets=$(cd "$build"/tests/fuzz && ls *_fuzz)
# The targets' working folders go to memory when it can be had.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export OMP_NUM_THREADS=1
run_one() {
  local build=$1 t=$2 seconds=$3
  local work=$build/corpus/$t
  mkdir -p "$work" "$build"/findings/"$t"
  local seeds=tests/fuzz/corpus/${t%_fuzz}
  [ -d "$seeds" ] || seeds=
  # A record of the smallest area spans about twenty pages of 512 bytes.
  local max_len=4096
  [ "$t" = record_fuzz ] && max_len=16384
  if "$build"/tests/fuzz/"$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$build"/findings/"$t"/ -print_final_stats=1 "$work" $seeds \
    >"$build"/"$t".log 2>&1; then
    echo "$t: no finding"
  else
    echo "$t: FINDING ($build/$t.log)"
    tail -n 40 "$build"/"$t".log | sed "s/^/  $t /"
    return 1
  fi
  grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$build"/"$t".log | sed "s/^/  $t /"
}
export -f run_one
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$build" {} "$seconds"
