#!/usr/bin/env bash
# Builds kestonb and starts it in the working folder ($KESTON_WORK, default
# ~/keston-work), outside the source tree. The folder is made on first use and
# gets the shipped files of examples/ that it lacks; nothing there is ever
# overwritten or deleted, so areas and printouts survive.
# Arguments are passed on to kestonb (e.g. an area short name).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/setup.sh"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$src/build" -j"$(nproc)" --target kestonb gtprep >/dev/null

work=${KESTON_WORK:-$HOME/keston-work}
mkdir -p "$work"
for f in "$src"/examples/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  case $name in CMakeLists.txt | README.md) continue ;; esac  # the build's, not data
  [ -e "$work/$name" ] || cp "$f" "$work/$name"
done

echo "kestonb: working folder $work" >&2
cd "$work"
exec "$src/build/assess/kestonb" "$@"
