#!/usr/bin/env bash
# Checks the portable zip: it holds exactly the program, the batch program, the DLLs and plugin
# they load, Qt's Chinese texts, qt.conf and the demo site; unpacked alone (no Qt, ICU or MinGW
# folder on Wine's DLL path), its batch program starts and its program shows its window under
# Wine.
#   tools/windows/check-zip.sh ZIP
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$zip"

work=$(mktemp -d)
source "$root/tools/windows/wine-env.sh" "$work/wine"
trap 'wine_stop; rm -rf "$work"' EXIT
export WINEPATH=""

top=$(basename "$zip" .zip)
sort >"$work/expected" <<EOF_LIST
$top/icudt72.dll
$top/icuin72.dll
$top/icuuc72.dll
$top/libgcc_s_seh-1.dll
$top/libstdc++-6.dll
$top/libwinpthread-1.dll
$top/platforms/
$top/platforms/qwindows.dll
$top/qt.conf
$top/Qt6Core.dll
$top/Qt6Gui.dll
$top/Qt6Network.dll
$top/Qt6Widgets.dll
$top/translations/
$top/translations/qtbase_zh_CN.qm
$top/xunjitong-batch.exe
$top/xunjitong-demo-site.exe
$top/xunjitong.exe
EOF_LIST
unzip -Z1 "$zip" | sort >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
    echo "FAIL: the zip's files differ from the list above" >&2
    exit 1
fi

unzip -q "$zip" -d "$work/unpacked"
batch=$(timeout 120 "$XJT_WINE" "$work/unpacked/$top/xunjitong-batch.exe" --version 2>/dev/null | tr -d '\r')
[[ $batch == "xunjitong-batch "* ]] ||
    { echo "FAIL: the zip's batch program did not start (\"$batch\")" >&2; exit 1; }
echo "the zip's batch program starts: $batch"
wine_run "$work/unpacked/$top/xunjitong.exe" &
program=$!
window=$(xjt_wait_for_window "$program") || { echo "FAIL: no window from the unpacked zip" >&2; exit 1; }
echo "the zip's program shows its window $window"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
echo "zip check PASS: $(basename "$zip"), $(stat -c %s "$zip") bytes, $(wc -l <"$work/actual") entries"
