#!/usr/bin/env bash
# The include and link rules of the tree (scripts/check_layering.py holds
# them): prints each offending line; exit 1 when any. An argument names
# another tree to check.
set -euo pipefail
exec python3 "$(dirname "$0")/check_layering.py" "$@"
