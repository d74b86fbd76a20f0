#!/usr/bin/env bash
# Photographs the list window (xunjitong-list) for the README, after a short list of the demo
# site's samples has been looked up to its end: writes docs/list.png.
# With a window manager installed (openbox), the picture includes the title bar and its caption.
# usage: tools/assets/list-screenshot.sh [BUILD_DIR]   (default: build; needs xunjitong-list and
#        xunjitong-demo-site built there, e.g. by tools/run.sh list)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build}")

source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$build"

work=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait
    rm -rf "$work"
}
trap finish EXIT
frame=()
if command -v openbox >/dev/null; then
    openbox &
    pids+=($!)
    frame=(-frame)
    sleep 1
fi

"$build/tools/demosite/xunjitong-demo-site" >/dev/null &
pids+=($!)
# A header, the sample rows and notices, a card; in a data folder of its own, so that no run of
# the user's is offered and none is left behind.
printf 'IMEI\n013469002773804\nF2LQ8XJKGRY6\n898600F7171271417515\n359000000000001\n359000000000002\n359000000000004\n' \
    >"$work/清单.txt"
XDG_DATA_HOME=$work/data "$build/list/xunjitong-list" "$work/清单.txt" &
pids+=($!)

window=$(xjt_wait_for_window "${pids[-1]}" "$XJT_LIST_CAPTION")
sleep 1 # let the first paint land
xdotool windowfocus --sync "$window" key Return
# The caption counts the lookups while the run goes on ("3/6 · ...") and is the plain one again
# once it has ended.
caption() { xprop -id "$window" _NET_WM_NAME | sed -n 's/^[^"]*"\(.*\)"$/\1/p'; }
ran=0
for _ in $(seq 120); do
    sleep 0.5
    title=$(caption)
    [[ $title == *[0-9]/[0-9]*" · $XJT_LIST_CAPTION" ]] && ran=1
    ((ran)) && [[ $title == "$XJT_LIST_CAPTION" ]] && break
done
[[ $title == "$XJT_LIST_CAPTION" ]] && ((ran)) ||
    { echo "the run did not end within a minute (caption \"$title\")" >&2; exit 1; }
sleep 1 # the last row's paint
import "${frame[@]}" -window "$window" "$root/docs/list.png"
echo "wrote docs/list.png"
