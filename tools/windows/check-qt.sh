#!/usr/bin/env bash
# Builds tools/windows/qt-check with the Qt from tools/windows/deps.sh and runs it under Wine,
# on the offscreen platform and, in a virtual X server, on the windows one.
# Usage: check-qt.sh [BUILD_DIR]   (build-windows-check by default)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-windows-check}")
qt=${XDG_CACHE_HOME:-$HOME/.cache}/xunjitong/qt

for f in bin/Qt6Test.dll plugins/platforms/qoffscreen.dll plugins/platforms/qwindows.dll; do
  [ -f "$qt/$f" ] || { echo "missing: $qt/$f" >&2; exit 1; }
done

"$qt/bin/qt-cmake" -S "$root/tools/windows/qt-check" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build"

source "$root/tools/windows/wine-env.sh" "$build/wine"
QT_QPA_PLATFORM=offscreen timeout 120 "$XJT_WINE" "$build/qt_windows_check.exe"
QT_QPA_PLATFORM=windows timeout 180 xvfb-run -a "$XJT_WINE" "$build/qt_windows_check.exe" hasFusionStyle
