#!/usr/bin/env bash
# The Windows program, built on this Debian machine: installs the cross tools and Wine, builds ICU,
# Qt and GoogleTest for Windows once (cached outside the tree), cross-builds xunjitong and its
# tests with warnings as errors, runs the tests under Wine, makes the installer and the portable
# zip, checks that the zip's programs start from the unpacked zip alone, and that the installer
# installs a program that completes a device lookup against the demo site and a list window that
# looks up a list there and exports it.
#   tools/windows.sh [--screenshot]   all of it; --screenshot also writes docs/windows.png
#   tools/windows.sh test             build, tests and the zip check (what tools/test.sh runs)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/stages.sh

mode=all
shot=""
for arg in "$@"; do
    case $arg in
    test) mode=test ;;
    --screenshot) shot=--screenshot ;;
    *) echo "usage: $0 [test] [--screenshot]" >&2; exit 2 ;;
    esac
done

stage "Windows set-up and libraries"
bash tools/setup.sh windows
deps=$(bash tools/windows/deps.sh)
echo "$deps"
# The libraries deps.sh built for this tree, by their own folders: the cache's NAME links are
# moved by whichever tree ran deps.sh last, which may have built another Qt.
export XJT_WINDOWS_DEPS=$PWD/build-windows-deps
rm -rf "$XJT_WINDOWS_DEPS" && mkdir -p "$XJT_WINDOWS_DEPS"
while IFS= read -r line; do
    case $line in
        "ICU: "*) name=icu ;;
        "Qt: "*) name=qt ;;
        "GoogleTest: "*) name=gtest ;;
        "Boost headers: "*) name=boost ;;
        "zlib, minizip, libxlsxwriter: "*) name=xlsx ;;
        *) continue ;;
    esac
    prefix=${line#*: }
    prefix=${prefix%% *}
    [[ $name == boost ]] && prefix=${prefix%/include}
    ln -s "$prefix" "$XJT_WINDOWS_DEPS/$name"
done <<<"$deps"
# The tests load Qt's Chinese texts from Qt's own folder, as the program does from its own.
install -D -m 644 /usr/share/qt6/translations/qtbase_zh_CN.qm \
    "$XJT_WINDOWS_DEPS/qt/translations/qtbase_zh_CN.qm"

export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CMAKE_CXX_COMPILER_LAUNCHER=ccache
stage "Windows build"
build=build-windows
# A Qt built again installs its headers with their old times, so ninja would keep objects compiled
# against the Qt before it: a build tree made with another Qt starts afresh.
qt_prefix=$(readlink -f "$XJT_WINDOWS_DEPS/qt")
if [[ -d $build && $(cat "$build/.qt-prefix" 2>/dev/null) != "$qt_prefix" ]]; then
    rm -rf "$build"
fi
mkdir -p "$build" && echo "$qt_prefix" >"$build/.qt-prefix"
cmake --preset windows
cmake --build "$build"
stage "Windows tests under Wine"
bash tools/windows/run-tests.sh "$build"

stage "installer and zip"
rm -f "$build"/xunjitong-*-win64.*
(cd "$build" && cpack >/dev/null)
installer=$(ls "$PWD/$build"/xunjitong-*-win64.exe)
zip=$(ls "$PWD/$build"/xunjitong-*-win64.zip)
stage "zip check"
bash tools/windows/check-zip.sh "$zip"

if [[ $mode == all ]]; then
    stage "installer check"
    # The lookup goes to the Linux build of the demo site.
    bash tools/setup.sh run
    [[ -f build/CMakeCache.txt ]] || cmake --preset run
    cmake --build build --target xunjitong-demo-site
    bash tools/windows/check-installer.sh "$installer" build/tools/demosite/xunjitong-demo-site $shot
fi
echo "installer: $installer ($(du -h "$installer" | cut -f1))"
echo "zip:       $zip ($(du -h "$zip" | cut -f1))"
stages_report
