#!/usr/bin/env bash
# Every C++ file of the tree as clang-format 14 writes it (.clang-format at
# the root). Lists the files that differ; exit 1 when any does.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r file; do
  if ! clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "$file: not formatted (clang-format-14 -i $file)"
    status=1
  fi
done < <(git ls-files '*.cc' '*.h')
exit "$status"
