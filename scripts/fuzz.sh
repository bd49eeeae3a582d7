#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each for SECONDS seconds
# (default 60), JOBS targets at a time (default: half the cores, at least 1).
# Seeds come from tests/fuzz/corpus/<target>/; new inputs go to build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
bash scripts/setup.sh
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTON_TESTS=OFF -DKESTON_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
targets=$(cd build-fuzz/tests/fuzz && ls *_fuzz)
run_one() {
  local t=$1 seconds=$2
  local work=build-fuzz/corpus/$t
  mkdir -p "$work" build-fuzz/findings/"$t"
  local seeds=tests/fuzz/corpus/${t%_fuzz}
  [ -d "$seeds" ] || seeds=
  build-fuzz/tests/fuzz/"$t" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -artifact_prefix=build-fuzz/findings/"$t"/ -print_final_stats=1 "$work" $seeds \
    >build-fuzz/"$t".log 2>&1 && echo "$t: no finding" || { echo "$t: FINDING (build-fuzz/$t.log)"; return 1; }
  grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' build-fuzz/"$t".log | sed "s/^/  $t /"
}
export -f run_one
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds"
