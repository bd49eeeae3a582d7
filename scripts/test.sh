#!/usr/bin/env bash
# Builds everything (Release, in build/) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
# KESTON_WERROR=ON (as CI sets it) turns warnings into errors.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTON_WERROR="${KESTON_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
