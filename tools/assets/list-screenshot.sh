#!/usr/bin/env bash
# Photographs the list window (xunjitong-list) for the README, after a short list of the demo
# site's samples has been looked up to its end: writes docs/list.png.
# With a window manager installed (openbox), the picture includes the title bar and its caption.
# usage: tools/assets/list-screenshot.sh [BUILD_DIR]   (default: build; needs xunjitong-list and
#        xunjitong-demo-site built there, e.g. by tools/run.sh list)
set -euo pipefail
source "$(dirname "$0")/demo-scene.sh"
# A header, the sample rows and notices, a card; in a data folder of its own, so that no run of
# the user's is offered and none is left behind.
printf 'IMEI\n013469002773804\nF2LQ8XJKGRY6\n898600F7171271417515\n359000000000001\n359000000000002\n359000000000004\n' \
    >"$work/清单.txt"
XDG_DATA_HOME=$work/data xjt_start "$build/list/xunjitong-list" "$work/清单.txt"

window=$(xjt_wait_for_window "${XJT_STARTED[-1]}" "$XJT_LIST_CAPTION")
sleep 1 # let the first paint land
xjt_activate "$window"
xdotool key Return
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
import "${XJT_FRAME[@]}" -window "$window" "$root/docs/list.png"
echo "wrote docs/list.png"
