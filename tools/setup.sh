#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing xunjitong needs.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6svg6 libgl-dev libxkbcommon-dev
  libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  clang libclang-rt-14-dev clang-format llvm-14
  xvfb xauth x11-utils imagemagick fonts-wqy-microhei
  python3 hyperfine time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
