#!/usr/bin/env bash
# Installs the program with its installer, silently, into a Wine prefix of its own, starts the
# installed program in a virtual X server and runs one device lookup against the demo site (the
# Linux build of it, on the port the program asks): the pane must show the site's GBK rows
# decoded. With --screenshot it saves the window after the lookup to docs/windows.png.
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

# The installer is a 32-bit program: plain wine starts it.
timeout 300 wine "$installer" /S
program="$WINEPREFIX/drive_c/Program Files/xunjitong/xunjitong.exe"
[[ -f $program ]] || { echo "FAIL: the installer put no $program" >&2; exit 1; }
echo "installed: $(ls "$(dirname "$program")" | tr '\n' ' ')"

"$site" >/dev/null &
pids+=($!)
openbox >/dev/null 2>&1 &
pids+=($!)
wine_run "$program" &
pids+=($!)
window=$(xjt_wait_for_window "${pids[-1]}")
sleep 2 # the first paint
read -r x y _ _ < <(xjt_window_geometry "$window")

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
[[ $shot == --screenshot ]] && import -window root -crop "622x400+$x+$((y - 30))" "$root/docs/windows.png" &&
    echo "wrote docs/windows.png"
[[ $pane == *激活时间:2016-03-12* && $pane == *查询结束* ]] ||
    { echo "FAIL: the lookup did not show the demo site's rows" >&2; exit 1; }
echo "installer check PASS: $(basename "$installer"), $(stat -c %s "$installer") bytes"
