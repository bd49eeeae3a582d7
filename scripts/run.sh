#!/usr/bin/env bash
# Builds the programs and the example models (in build-run/, without the
# tests), installs them with their manual pages, the docs and the example
# files into a user prefix ($KESTON_PREFIX, default ~/.local), then starts
# kestonb in the working folder ($KESTON_WORK, default
# ~/keston-work), outside the source tree.
# The folder is made on first use and gets the example files it lacks; nothing
# there is ever overwritten or deleted, so areas and printouts survive.
# When standard input is not a terminal, the shipped example session runs
# instead, in the subfolder example/ of the working folder, which is emptied
# first: the session rewrites its area's files at every run; kestonr then
# writes the area's report into example/report/.
# Arguments are passed on to kestonb (e.g. an area short name).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build-run
bash "$src/scripts/setup.sh" run
if [ ! -x "$build/assess/kestonb" ] || [ ! -x "$build/prep/gtprep" ] ||
   [ ! -x "$build/report/kestonr" ] || [ ! -x "$build/econ/kestone" ]; then
  echo "building kestonb, gtprep, kestonr and kestone (first time: about a minute)" >&2
fi
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTON_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kestonb gtprep kestonr kestone example_models >/dev/null
prefix=${KESTON_PREFIX:-$HOME/.local}
cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$(cd "$prefix/bin" && pwd)

# Where the programs are, and the one line that puts them on the PATH when
# they are not: the last thing said, for the commands the guides show.
installed() {
  echo "kestonb, gtprep, kestonr, kestone and tracts-to-plans are installed in $bin"
  case ":$PATH:" in
    *":$bin:"*) ;;
    *)
      echo "that folder is not on your PATH: add this line to ~/.bashrc and run it once now:"
      echo "export PATH=\"$bin:\$PATH\""
      ;;
  esac
}

# The example files: definitions, data, tables, the session, and the model
# parameter files that the build prepared.
examples=("$src"/examples/*.DEF "$src"/examples/*.csv "$src"/examples/TNTABLE.DAT
          "$src"/examples/KESTON.HLP "$src"/examples/example-session.txt
          "$src"/examples/example-plan.toml "$src"/examples/tracts.geojson
          "$src"/examples/economic-example.toml
          "$build"/examples/MOD*.PAR)

work=${KESTON_WORK:-$HOME/keston-work}
mkdir -p "$work"
for f in "${examples[@]}"; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  [ -e "$work/$name" ] || cp "$f" "$work/$name"
done

echo "kestonb: working folder $work" >&2
cd "$work"
if [ -t 0 ]; then
  installed >&2
  exec "$build/assess/kestonb" "$@"
fi

rm -rf "$work/example"
mkdir "$work/example"
cp "${examples[@]}" "$work/example/"
cd "$work/example"
KESTON_PRINTER='cat >EXAMPLE-TOTALS.TXT' "$build/assess/kestonb" <example-session.txt >example-session.log
"$build/report/kestonr" --output report EXAMPLE >EXAMPLE-SUMMARY.TXT
cat <<TXT
The example session ran in $work/example
(emptied first: every run of the example session starts it anew):
  EXAMPLE.17, EXAMPLE.28   model results printouts
  EXAMPLE.PRT              area totals printout
  EXAMPLE-TOTALS.TXT       the totals as sent to the printer
  example-session.log      what the session showed
  EXAMPLE.db               the area's assessment record (kestonb --resume EXAMPLE)
  EXAMPLE-SUMMARY.TXT      kestonr's summary table with Monte Carlo intervals
  report/                  kestonr's JSON, CSV, HTML page and SVG charts
TXT
installed
