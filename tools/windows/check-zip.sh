#!/usr/bin/env bash
# Checks the portable zip: it holds exactly the program, the list window, the watch, the batch
# program, the DLLs and plugins they load, their cookie module, Qt's Chinese texts, qt.conf and the
# demo site; the three windows are GUI programs with the icon and their own version texts;
# unpacked alone (no Qt, ICU or MinGW folder on Wine's DLL path), its batch program starts and the
# windows show under Wine.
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
$top/Qt6Sql.dll
$top/Qt6Widgets.dll
$top/sqldrivers/
$top/sqldrivers/qsqlite.dll
$top/translations/
$top/translations/qtbase_zh_CN.qm
$top/xjt_cookie_rules.dll
$top/xunjitong-batch.exe
$top/xunjitong-demo-site.exe
$top/xunjitong-list.exe
$top/xunjitong-watch.exe
$top/xunjitong.exe
EOF_LIST
unzip -Z1 "$zip" | sort >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
    echo "FAIL: the zip's files differ from the list above" >&2
    exit 1
fi

unzip -q "$zip" -d "$work/unpacked"
# gui_program EXE DESCRIPTION: EXE runs in the GUI subsystem (no console opens with it), with
# MAINICON, which Windows shows for it and its Start-menu entry, and its version texts.
gui_program() {
    local exe=$work/unpacked/$top/$1 header
    header=$(x86_64-w64-mingw32-objdump -p "$exe")
    grep -qE '^Subsystem.*\(Windows GUI\)' <<<"$header" ||
        { echo "FAIL: $1 is not a GUI-subsystem program" >&2; exit 1; }
    grep -qE 'Entry: name: .*: MAINICON,' <<<"$header" || { echo "FAIL: $1 has no MAINICON" >&2; exit 1; }
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
sys.exit(not all(t.encode("utf-16-le") in d for t in sys.argv[2:]))' "$exe" "$2" "$1" ||
        { echo "FAIL: the version texts of $1 do not name \"$2\" and $1" >&2; exit 1; }
}
gui_program xunjitong.exe "青石寻机通"
gui_program xunjitong-list.exe "青石寻机通 · 批量查询"
gui_program xunjitong-watch.exe "青石寻机通 · 动态提醒"
batch=$(timeout 120 "$XJT_WINE" "$work/unpacked/$top/xunjitong-batch.exe" --version 2>/dev/null | tr -d '\r')
[[ $batch == "xunjitong-batch "* ]] ||
    { echo "FAIL: the zip's batch program did not start (\"$batch\")" >&2; exit 1; }
echo "the zip's batch program starts: $batch"
# shows_window PROGRAM CAPTION: started from the unpacked zip, PROGRAM shows its window.
shows_window() {
    wine_run "$work/unpacked/$top/$1" &
    local program=$! window
    window=$(xjt_wait_for_window "$program" "$2") ||
        { echo "FAIL: no window from the unpacked zip's $1" >&2; exit 1; }
    echo "the zip's $1 shows its window $window"
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}
shows_window xunjitong.exe "$XJT_CAPTION"
shows_window xunjitong-list.exe "$XJT_LIST_CAPTION"
shows_window xunjitong-watch.exe "$XJT_WATCH_CAPTION"
echo "zip check PASS: $(basename "$zip"), $(stat -c %s "$zip") bytes, $(wc -l <"$work/actual") entries"
