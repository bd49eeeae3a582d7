#!/usr/bin/env bash
# Installs the Debian packages of one set, only those that are missing:
#   setup.sh run    what building kestonb and gtprep needs
#   setup.sh test   that, and the tools of the tests and of the benchmark,
#                   sanitizer, clang and fuzz builds
# Safe to run again and again: with everything present it installs nothing.
# The lists name every package that a fresh Debian 12 lacks and the build or
# a test uses: packages come without their recommendations.
set -euo pipefail

# nettle: SHA-256 of the files a run read; pkgconf finds it.
# make: cmake's generator, which cmake only recommends. OpenMP comes with g++
# (libgomp and omp.h are part of gcc's own runtime package).
run_packages=(cmake make g++ libncurses-dev libsqlite3-dev nettle-dev pkgconf
              libtomlplusplus-dev nlohmann-json3-dev)

# GoogleTest and gmock, Google Benchmark; clang 14 with its sanitizer and
# fuzzer runtimes and its OpenMP; tmux for the terminal tests, groff for the
# manual pages, locales for a decimal-comma locale, chromium to check HTML,
# GNU parallel, the sqlite3 shell as a reader independent of the program,
# clang-format 14 for the format check, python3-jsonschema for the summary
# file's schema, rsvg-convert (librsvg2-bin) to render the SVG charts as
# another renderer than Chromium does, Python for the layering check and the
# script tests, slurm-wlm and munge for the test of the Slurm recipe on a
# one-node cluster, strace for bench/tract_syscalls.sh and kestonr's signal
# tests, and gdal-bin's ogrinfo to read the joined GeoJSON as GIS users do.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev
               clang-14 libclang-rt-14-dev libomp-14-dev
               clang-format-14 tmux groff-base locales chromium parallel sqlite3
               python3 python3-jsonschema librsvg2-bin slurm-wlm munge strace gdal-bin)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
