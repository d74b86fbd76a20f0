#!/usr/bin/env bash
# Starts the real watch in a virtual X server with the demo's changing device on its command line,
# checks it again with 立即查询 (Alt+Q) and finds the change with the new card's province in its
# history; a second start hands the first a device and ends; Ctrl+Q ends the watch.
# usage: real-window-check.sh PATH/TO/xunjitong-watch PATH/TO/CHECK-SITE WORK-FOLDER
set -euo pipefail

program=$1
check_site=$2
work=$3

source "$(dirname "$0")/../../tools/lib/x11.sh"
xjt_require_tools xvfb-run xwininfo xprop xdotool openbox import python3
xjt_in_xvfb "$0" "$@"

rm -rf "$work"
mkdir -p "$work/home"
xjt_clean_up_on_exit
xjt_start_site "$check_site"
site=$XJT_SITE_SAYS
xjt_start_window_manager

# A home of its own: its own history, settings and single-instance server.
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
unset QT_QPA_PLATFORM
history=$work/history.sqlite
xjt_start "$program" --site "$site" --history "$history" --add 359000000000015 --name 我的iPhone
pid=${XJT_STARTED[-1]}
window=$(xjt_wait_for_window "$pid" "$XJT_WATCH_CAPTION") || { echo "FAIL: no window"; exit 1; }

# sql QUERY: the history's answer, read by Python's own SQLite.
sql() { python3 -c 'import sqlite3, sys
for row in sqlite3.connect(sys.argv[1]).execute(sys.argv[2]): print(*row)' "$history" "$1"; }
wait_for_checks() {
    for _ in $(seq 300); do
        (($(sql "select count(*) from checks" 2>/dev/null || echo 0) >= $1)) && return 0
        sleep 0.1
    done
    echo "FAIL: the watch kept $(sql "select count(*) from checks") checks, not $1"
    exit 1
}
wait_for_checks 1
echo "the first check is kept: $(sql "select succeeded from checks")"
sleep 1.5 # the pause between two lookups
xjt_activate "$window"
xdotool key alt+q
wait_for_checks 2
event=$(sql "select event from checks where id = 2")
echo "the second check's event: $event"
[[ $event == "359000000000015（我的iPhone）有新动态：ICCID 898600F7171271417515 → 8986011700000000001；"* &&
    $event == *"四川省"* ]] || { echo "FAIL: not the change the demo makes"; exit 1; }
import -window "$window" "$work/window.png"

# A second start hands its device to the first and ends.
timeout 20 "$program" --add 013469002773804 --name 旧手机 ||
    { echo "FAIL: the second start did not end"; exit 1; }
for _ in $(seq 100); do
    [[ $(sql "select name from devices where identifier = '013469002773804'") == 旧手机 ]] && break
    sleep 0.1
done
[[ $(sql "select name from devices where identifier = '013469002773804'") == 旧手机 ]] ||
    { echo "FAIL: the running watch did not take the second start's device"; exit 1; }
echo "the second start handed 013469002773804 to the running watch"

xjt_activate "$window"
xdotool key ctrl+q
timeout 20 tail --pid="$pid" -f /dev/null || { echo "FAIL: Ctrl+Q did not end the watch"; exit 1; }
echo "real watch check PASS"
