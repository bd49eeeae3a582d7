#!/usr/bin/env bash
# Installs what the build needs, only what is missing (Debian packages).
# Safe to run again and again: with everything present it installs nothing.
set -euo pipefail

packages=(cmake g++ libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux
          clang libclang-rt-14-dev libomp-14-dev groff-base libsqlite3-dev nettle-dev sqlite3 pkgconf)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# clang 14 itself: the clang package of another release does not bring clang++-14.
if ! command -v clang++-14 >/dev/null 2>&1; then
  missing+=(clang-14)
fi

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
