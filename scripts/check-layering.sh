#!/usr/bin/env bash
# The include rules of the tree: each wing includes common/ and only the
# folders named here; nothing but the terminal back-end includes curses; only
# test code includes tests/. Prints each offending line; exit 1 when any.
set -uo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [common]="common"
  [record]="common record"
  [engine]="common engine"
  [assess]="common record engine assess"
  [prep]="common prep"
  [report]="common record report"
  [econ]="common record engine econ"
)

status=0
for wing in "${!allowed[@]}"; do
  for file in "$wing"/*.h "$wing"/*.cc "$wing"/*.h.in; do
    [ -e "$file" ] || continue
    case "$file" in
      *_test.cc | *_reference.* | *fixture* | */test_*) test_code=1 ;;
      *) test_code=0 ;;
    esac
    while IFS= read -r line; do
      folder=${line#*\"}
      folder=${folder%%/*}
      [[ " ${allowed[$wing]} " == *" $folder "* ]] && continue
      [ "$folder" = tests ] && [ "$test_code" = 1 ] && continue
      echo "$file: $line: $wing/ may not include $folder/"
      status=1
    done < <(grep -E '^#include "[a-z]+/' "$file")
  done
done

while IFS= read -r hit; do
  case "$hit" in
    common/console_curses.cc:*) ;;
    *) echo "$hit: only common/console_curses.cc includes curses"; status=1 ;;
  esac
done < <(grep -nE '^#include <(n?curses|term|ncursesw/)' -r common record engine assess econ prep report tests bench 2>/dev/null)

exit "$status"
