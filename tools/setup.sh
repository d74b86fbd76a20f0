#!/usr/bin/env bash
# Installs the Debian 12 packages that xunjitong needs for what is asked:
#   setup.sh run      building and running the program (tools/run.sh)
#   setup.sh package  that, and building its Debian package (tools/package.sh)
#   setup.sh test     everything: also the tests, benchmarks, fuzzing and package checks (the default)
# Safe to run again: packages already present are skipped.
set -euo pipefail

# Building and running the program; without a display, it runs in a virtual X server.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6svg6 libgl-dev libxkbcommon-dev
  libboost-dev
  xvfb xauth fonts-wqy-microhei
)
# Building its Debian package.
package_packages=(dpkg-dev file)

# The tests, benchmarks, fuzz targets, package checks and the scripts around them.
packages=(
  git "${package_packages[@]}" desktop-file-utils appstream librsvg2-bin icoutils
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  libcurl4-openssl-dev
  clang libclang-rt-14-dev clang-format llvm-14 ccache
  x11-utils imagemagick openbox wmctrl xdotool
  python3 hyperfine time
)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages+=("${run_packages[@]}") ;;
  *) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac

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
