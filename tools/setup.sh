#!/usr/bin/env bash
# Installs the Debian 12 packages that xunjitong needs for what is asked:
#   setup.sh run      building and running the program (tools/run.sh)
#   setup.sh package  that, and building its Debian package (tools/package.sh)
#   setup.sh test     everything: also the tests, benchmarks, fuzzing and package checks (the default)
#   setup.sh windows  the MinGW cross compiler, Wine and NSIS, and what building ICU and Qt for
#                     Windows from Debian's source packages needs (tools/windows/)
# Safe to run again: packages already present are skipped.
set -euo pipefail

# Building and running the program; without a display, it runs in a virtual X server.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6svg6 libqt6sql6-sqlite libgl-dev libxkbcommon-dev
  libboost-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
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
  python3 hyperfine time valgrind
  libreoffice-calc poppler-utils
  debootstrap lintian
)

# Cross-building for Windows and running the result, installer included, under 64-bit Wine.
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  wine wine64 nsis
  dpkg-dev build-essential cmake ninja-build pkg-config python3 perl ccache icu-devtools tcl
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libboost-dev googletest
  xvfb xauth x11-utils fonts-wqy-microhei zip unzip
  openbox xdotool xclip imagemagick
)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages+=("${run_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  *) echo "usage: $0 [run|package|test|windows]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
need_update=0

if [ "${1:-}" = windows ]; then
  # apt-get source (ICU and Qt are built from Debian's own sources) needs deb-src entries;
  # they are taken from the binary entries so that sources and packages match.
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
        $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    need_update=1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} || need_update)); then
  $sudo apt-get update -qq
fi
if ((${#missing[@]})); then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
