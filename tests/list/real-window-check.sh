#!/usr/bin/env bash
# Starts the real list window in a virtual X server with a list on its command line, runs it
# with Return against the demo site, exports it with Alt+E into an .xlsx, checks the workbook and
# photographs the window.
# usage: real-window-check.sh PATH/TO/xunjitong-list PATH/TO/CHECK-SITE WORK-FOLDER
set -euo pipefail

program=$1
check_site=$2
work=$3

source "$(dirname "$0")/../../tools/lib/x11.sh"
xjt_require_tools xvfb-run xwininfo xprop xdotool openbox import convert python3
xjt_in_xvfb "$0" "$@"

rm -rf "$work"
mkdir -p "$work/data"
printf '013469002773804\r\nF2LQ8XJKGRY6\r\n8986011234567890123\r\n' >"$work/list.txt"

xjt_clean_up_on_exit
xjt_start_site "$check_site"
site=$XJT_SITE_SAYS
xjt_start_window_manager

# The real window, whatever platform the caller's tests were told to use; its runs kept in the
# work folder.
unset QT_QPA_PLATFORM
XDG_DATA_HOME=$work/data xjt_start "$program" --site "$site" "$work/list.txt"
pid=${XJT_STARTED[-1]}

window=$(xjt_wait_for_window "$pid" "$XJT_LIST_CAPTION") ||
    { xwininfo -root -tree | grep -v "has no name" | head; echo "FAIL"; exit 1; }
xjt_activate "$window"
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
