#!/usr/bin/env bash
# Installs the program with its installer, silently, into a Wine prefix of its own, starts the
# installed program in a virtual X server and runs one device lookup against the demo site (the
# Linux build of it, on the port the program asks): the pane must show the site's GBK rows
# decoded. The list window and the watch have their Start-menu entries; the list window looks up
# a list of two against the same site and exports it as a workbook. With --screenshot it saves the main window after the lookup to
# docs/windows.png.
#   tools/windows/check-installer.sh INSTALLER DEMO_SITE [--screenshot]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
installer=$(realpath "$1")
site=$(realpath "$2")
shot=${3:-}
source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$installer" "$site" "$shot"

work=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    wine_stop
    rm -rf "$work"
}
source "$root/tools/windows/wine-env.sh" "$work/wine"
trap finish EXIT
export WINEPATH=""

timeout 300 "$XJT_WINE" "$installer" /S
program="$WINEPREFIX/drive_c/Program Files/xunjitong/xunjitong.exe"
[[ -f $program ]] || { echo "FAIL: the installer put no $program" >&2; exit 1; }
echo "installed: $(ls "$(dirname "$program")" | tr '\n' ' ')"
menu=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/青石寻机通/*.lnk' -printf '%f ')
echo "Start menu: $menu"
[[ $menu == *青石寻机通.lnk* && $menu == *Uninstall.lnk* ]] ||
    { echo "FAIL: no Start-menu entries for the program and its uninstaller" >&2; exit 1; }
# The list window's and the watch's entries start their installed programs, whose icons they show.
entry_starts() { # PROGRAM ENTRY-NAME
    local exe entry
    exe="$(dirname "$program")/$1.exe"
    entry=$(find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/青石寻机通/$2.lnk")
    [[ -f $exe && -n $entry ]] ||
        { echo "FAIL: no $1.exe or no Start-menu entry $2" >&2; exit 1; }
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
sys.exit(not any(sys.argv[2].encode(e) in d for e in ("ascii", "utf-16-le")))' \
        "$entry" "xunjitong\\$1.exe" ||
        { echo "FAIL: the entry $2 does not start $1.exe" >&2; exit 1; }
}
entry_starts xunjitong-list "青石寻机通 · 批量查询"
entry_starts xunjitong-watch "青石寻机通 · 动态提醒"
list_program="$(dirname "$program")/xunjitong-list.exe"
# The console program sits beside the window's, started from a console: no entry of its own.
[[ -f "$(dirname "$program")/xunjitong-batch.exe" ]] ||
    { echo "FAIL: the installer put no xunjitong-batch.exe beside the program" >&2; exit 1; }
[[ $menu != *batch* ]] || { echo "FAIL: a Start-menu entry for the batch program" >&2; exit 1; }

"$site" >/dev/null &
pids+=($!)
openbox >/dev/null 2>&1 &
pids+=($!)
wine_run "$program" &
app=$!
pids+=($app)
window=$(xjt_wait_for_window "$app")
sleep 2 # the first paint
read -r x y w h < <(xjt_window_geometry "$window")

# Press 苹果信息查询 (btnimei), wait for the lookup, then read the pane through the clipboard.
xdotool mousemove $((x + 391 + 49)) $((y + 24 + 12)) click 1
pane=""
for _ in $(seq 60); do
    sleep 1
    xdotool mousemove $((x + 300)) $((y + 250)) click 1 key ctrl+a key ctrl+c
    sleep 0.3
    pane=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ $pane == *查询结束* ]] && break
done
echo "the pane after the lookup:"
echo "$pane"
if [[ $shot == --screenshot ]]; then
    # The selection goes, the pane scrolls back to its top; the frame's title bar is kept.
    xdotool key ctrl+Home
    sleep 1
    import -window root -crop "${w}x$((h + 30))+$x+$((y - 30))" "$root/docs/windows.png"
    echo "wrote docs/windows.png"
fi
[[ $pane == *激活时间:2016-03-12* && $pane == *查询结束* ]] ||
    { echo "FAIL: the lookup did not show the demo site's rows" >&2; exit 1; }
# Closed as a user closes it.
wmctrl -i -c "$window"
timeout 30 tail --pid="$app" -f /dev/null || { echo "FAIL: the program did not end on close" >&2; exit 1; }
# The installed list window, given a list on its command line as Windows gives a file dropped on
# its icon, looks it up against the demo site (Return starts the run; the caption counts it and
# is the plain one again at the end), exports the table through its file dialog, and ends when
# closed.
printf '013469002773804\r\n898600F7171271417515\r\n' >"$work/list.txt"
wine_run "$list_program" "$(xjt_windows_path "$work/list.txt")" &
list_app=$!
pids+=($list_app)
list_window=$(xjt_wait_for_window "$list_app" "$XJT_LIST_CAPTION")
echo "the installed list window shows its window $list_window"
sleep 1 # the first paint
xdotool windowfocus --sync "$list_window" key Return
caption() { xprop -id "$list_window" _NET_WM_NAME | sed -n 's/^[^"]*"\(.*\)"$/\1/p'; }
counted=""
for _ in $(seq 120); do
    sleep 0.5
    title=$(caption)
    [[ $title == *"/2 · $XJT_LIST_CAPTION" ]] && counted=$title
    [[ -n $counted && $title == "$XJT_LIST_CAPTION" ]] && break
done
[[ -n $counted && $title == "$XJT_LIST_CAPTION" ]] ||
    { echo "FAIL: the list window's run did not end within a minute (\"$title\")" >&2; exit 1; }
echo "the list window looked up its list (\"$counted\")"
xdotool windowfocus --sync "$list_window" key alt+e
dialog=$(xjt_wait_for_window "$list_app" "导出 Excel 表格")
sleep 1
xdotool windowfocus --sync "$dialog" key ctrl+a type "$(xjt_windows_path "$work/found.xlsx")"
xdotool key Return
for _ in $(seq 40); do [[ -s $work/found.xlsx ]] && break; sleep 0.5; done
cells=$(unzip -p "$work/found.xlsx" 2>/dev/null || true)
[[ $cells == *'>013469002773804<'* && $cells == *'>898600F7171271417515<'* ]] ||
    { echo "FAIL: the list window exported no workbook of its list" >&2; exit 1; }
echo "the list window exported found.xlsx, $(stat -c %s "$work/found.xlsx") bytes"
wmctrl -i -c "$list_window"
timeout 30 tail --pid="$list_app" -f /dev/null ||
    { echo "FAIL: the list window did not end on close" >&2; exit 1; }
# The uninstaller runs a copy of itself and returns at once: the copy gets a minute.
timeout 120 "$XJT_WINE" "$(dirname "$program")/Uninstall.exe" /S
for _ in $(seq 60); do [[ -e $program ]] && sleep 1; done
[[ ! -e $program ]] || { echo "FAIL: the uninstaller left $(ls "$(dirname "$program")")" >&2; exit 1; }
echo "uninstalled: $(ls "$(dirname "$program")" 2>/dev/null | wc -l) files left in its folder"
echo "installer check PASS: $(basename "$installer"), $(stat -c %s "$installer") bytes"
