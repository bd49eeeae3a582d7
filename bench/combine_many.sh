#!/bin/sh
# kestonr --combine of many areas in constant memory: one tract of ITERATIONS
# iterations (default 1000; porphyry copper and massive sulfide) run with
# kestonb, its record copied as many times as the largest COUNT with a short
# name, start time, tract id and seed of its own (Python's sqlite3), then
# `kestonr --combine` of the first COUNT areas for each COUNT (default 1000
# and 10000) on one core (taskset -c 0), with its time and peak resident
# memory (/usr/bin/time -v). The peak must not grow with the count: each
# member's totals are read, summed and let go.
#
#   bench/combine_many.sh [BUILD_DIR] [ITERATIONS] [COUNT...]
#
# Not part of the test run.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
iterations=${2:-1000}
[ $# -gt 2 ] && shift 2 || set -- 1000 10000
largest=0
for n in "$@"; do [ "$n" -gt "$largest" ] && largest=$n; done
work=$(mktemp -d "${TMPDIR:-/tmp}/combine-many.XXXXXX")
trap 'rm -rf "$work"' EXIT
export OMP_NUM_THREADS=1

cat > "$work/tracts.csv" <<TABLE
tract,requested_by,area_name,iterations,base_seed,model,quantiles,p0
T1,Benchmark,Tract 1,$iterations,20261224,17,1 3 8,
T1,Benchmark,Tract 1,$iterations,20261224,28,0 1 2 4 8,0.2
TABLE
"$src/scripts/tracts-to-plans" "$work/tracts.csv" "$work/plans" >/dev/null
cp "$build/examples/TNTABLE.DAT" "$build"/examples/*.DEF "$build"/examples/MOD*.PAR "$work/plans/T1/"
(cd "$work/plans/T1" && "$build/assess/kestonb" --batch plan.toml 2>batch.log)

mkdir "$work/records"
python3 - "$work/plans/T1/T1.db" "$work/records" "$largest" <<'PY'
import datetime, shutil, sqlite3, sys
base, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
start = datetime.datetime(2026, 1, 1, tzinfo=datetime.timezone.utc)
for i in range(1, count + 1):
    name = f"A{i:05d}"
    path = f"{folder}/{name}.db"
    shutil.copyfile(base, path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA synchronous = OFF")
    at = (start + datetime.timedelta(seconds=i)).isoformat()
    db.execute("UPDATE area SET short_name = ?, created_at = ?, tract_id = ?", (name, at, name))
    db.execute("UPDATE run SET seed_state = ? + run_id", (2 * i,))
    db.commit()
    db.close()
PY

echo "kestonr --combine on one core, $iterations iterations an area"
echo "areas  seconds  peak RSS (KB)"
for n in "$@"; do
  names=$(i=1; while [ "$i" -le "$n" ]; do printf 'A%05d ' "$i"; i=$((i + 1)); done)
  rm -rf "$work/out"
  # shellcheck disable=SC2086
  taskset -c 0 /usr/bin/time -v -o "$work/time.txt" \
    "$build/report/kestonr" -C "$work/records" --format json --output "$work/out" \
    --combine R $names 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
  seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  printf '%5d  %7s  %s\n' "$n" "$seconds" "$rss"
done
