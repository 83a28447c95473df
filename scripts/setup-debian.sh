#!/usr/bin/env bash
# Installs what building and testing QV Lumetta needs on Debian 12 (as root).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang
          qt6-base-dev xvfb x11-apps imagemagick libgif-dev
          desktop-file-utils file trayer xclip xdotool x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
