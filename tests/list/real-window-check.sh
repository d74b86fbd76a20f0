#!/usr/bin/env bash
# Starts the real list window in a virtual X server with a list on its command line, runs it
# with Return against the demo site, exports it with Alt+E into an .xlsx, checks the workbook and
# photographs the window.
# usage: real-window-check.sh PATH/TO/xunjitong-list PATH/TO/CHECK-SITE WORK-FOLDER
set -euo pipefail

program=$1
check_site=$2
work=$3

for tool in xvfb-run xwininfo xdotool openbox import convert python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (tools/setup.sh installs it)"
        exit 77
    fi
done
source "$(dirname "$0")/../../tools/lib/x11.sh"
xjt_in_xvfb "$0" "$@"

rm -rf "$work"
mkdir -p "$work/data"
printf '013469002773804\r\nF2LQ8XJKGRY6\r\n8986011234567890123\r\n' >"$work/list.txt"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

coproc SITE { exec "$check_site"; }
pids+=("$SITE_PID")
read -r -t 10 site <&"${SITE[0]}" || { echo "FAIL: the site did not start"; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1 # the window manager ready before the window maps

# The real window, whatever platform the caller's tests were told to use; its runs kept in the
# work folder.
unset QT_QPA_PLATFORM
XDG_DATA_HOME=$work/data "$program" --site "$site" "$work/list.txt" &
pid=$!
pids+=("$pid")

XJT_CAPTION='青石寻机通 · 批量查询'
window=$(xjt_wait_for_window "$pid") || { xwininfo -root -tree | grep -v "has no name" | head; echo "FAIL"; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5

journal_lines() {
    cat "$work"/data/xunjitong/xunjitong-list/list-runs/*/records.jsonl 2>/dev/null | wc -l
}
xdotool key Return
for _ in $(seq 300); do
    (($(journal_lines) >= 3)) && break
    sleep 0.1
done
(($(journal_lines) == 3)) || { echo "FAIL: the run did not look up the 3 identifiers"; exit 1; }
echo "the run looked up the list"

sleep 0.5
xdotool key alt+e
sleep 1.5 # the file dialog
xdotool key ctrl+a
xdotool type --delay 5 "$work/result.xlsx"
xdotool key Return
for _ in $(seq 100); do
    [[ -s $work/result.xlsx ]] && break
    sleep 0.1
done
[[ -s $work/result.xlsx ]] || { echo "FAIL: no workbook was exported"; exit 1; }

python3 - "$work/result.xlsx" <<'PY' || { echo "FAIL: the workbook does not hold the list"; exit 1; }
import sys, zipfile
book = zipfile.ZipFile(sys.argv[1])
strings = book.read("xl/worksheets/sheet1.xml").decode("utf-8")
for identifier in ("013469002773804", "F2LQ8XJKGRY6", "8986011234567890123", "查到记录"):
    assert identifier in strings, identifier
PY
echo "the workbook holds the list"

shot=$work/list-window.png
import -window root "$shot"
read -r x y width height < <(xjt_window_geometry "$window")
colours=$(convert "$shot" -crop "${width}x${height}+${x}+${y}" +repage -format '%k' info:)
echo "window $window at $x,$y, ${width}x$height, $colours colours; screenshot in $shot"
((colours >= 16)) || { echo "FAIL: the window looks blank"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "FAIL: xunjitong-list ended by itself"; exit 1; }
echo "PASS"
