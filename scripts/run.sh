#!/usr/bin/env bash
# Builds both programs and the example models, then starts kestonb in the
# working folder ($KESTON_WORK, default ~/keston-work), outside the source tree.
# The folder is made on first use and gets the example files it lacks; nothing
# there is ever overwritten or deleted, so areas and printouts survive.
# When standard input is not a terminal, the shipped example session runs
# there instead (area EXAMPLE, models 17 and 28, totals printed to a file).
# Arguments are passed on to kestonb (e.g. an area short name).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/setup.sh"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$src/build" -j"$(nproc)" --target kestonb gtprep example_models >/dev/null

work=${KESTON_WORK:-$HOME/keston-work}
mkdir -p "$work"
for f in "$src"/examples/*.DEF "$src"/examples/*.csv "$src"/examples/TNTABLE.DAT \
         "$src"/examples/KESTON.HLP "$src"/examples/example-session.txt \
         "$src"/build/examples/MOD*.PAR; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  [ -e "$work/$name" ] || cp "$f" "$work/$name"
done

echo "kestonb: working folder $work" >&2
cd "$work"
if [ -t 0 ]; then
  exec "$src/build/assess/kestonb" "$@"
fi
KESTON_PRINTER='cat >EXAMPLE-TOTALS.TXT' "$src/build/assess/kestonb" <example-session.txt >example-session.log
cat <<TXT
The example session ran in $work:
  EXAMPLE.17, EXAMPLE.28   model results printouts
  EXAMPLE.PRT              area totals printout
  EXAMPLE-TOTALS.TXT       the totals as sent to the printer
  example-session.log      what the session showed
TXT
