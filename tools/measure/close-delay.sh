#!/usr/bin/env bash
# Measures the delay from closing the window during a lookup to the end of the process: the real
# program in a virtual X server with a window manager, against the demo site in its silent mode
# (it takes each request and never answers), so that the lookup waits on its token page. The
# window is closed as a user closes it, through the window manager.
#   tools/measure/close-delay.sh [BUILD_DIR] [RUNS]       BUILD_DIR=build, RUNS=5 by default
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/x11.sh"
build=$(realpath "${1:-$root/build}")
runs=${2:-5}
cmake --build "$build" --target xunjitong xunjitong-demo-site >/dev/null
xjt_in_xvfb "$0" "$build" "$runs"

# btnimei's centre, in the window's client area.
button_x=$((391 + 98 / 2))
button_y=$((24 + 25 / 2))

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait' EXIT
openbox >/dev/null 2>&1 &
pids+=($!)
"$build/tools/demosite/xunjitong-demo-site" --silent >/dev/null &
pids+=($!)
sleep 1

delays=()
for run in $(seq "$runs"); do
    "$build/app/xunjitong" &
    program=$!
    window=$(xjt_wait_for_window "$program")
    read -r x y _ _ < <(xjt_window_geometry "$window")
    xdotool mousemove $((x + button_x)) $((y + button_y)) click 1
    sleep 0.5 # the lookup now waits on the silent site
    start=$(date +%s%N)
    wmctrl -i -c "$window"
    wait "$program" || true
    delays+=($((($(date +%s%N) - start) / 1000000)))
    echo "run $run: ${delays[-1]} ms from the close to the end of the process"
done
printf '%s\n' "${delays[@]}" | sort -n | awk '{ v[NR] = $1 } END { print "median:", v[int((NR + 1) / 2)], "ms" }'
