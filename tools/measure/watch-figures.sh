#!/usr/bin/env bash
# The watch's figures, in one virtual X server:
#   - the database's size per check, from a year of history (100 devices, a check every 6 hours);
#   - memory while idle with that history (the resident set 8 s after start, the window
#     minimised as on a desktop without a tray), against an idle bare Qt window (target: at most
#     1.3x);
#   - time until the window has painted, against the list window's (target: at most 1.2x).
# usage: tools/measure/watch-figures.sh [BUILD_DIR]   (default: build, configured with
#        -DXJT_BUILD_BENCH=ON as the default preset is)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/x11.sh"
build=${1:-$root/build}
runs=${RUNS:-20}

if [[ ${XJT_INSIDE_XVFB:-} != 1 ]]; then
    cmake --build "$build" --target xjt_watch_history_maker xunjitong-watch \
        xunjitong-watch-startup-probe xunjitong-list-startup-probe bare-window-idle
fi
xjt_in_xvfb "$0" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work HOME=$work/home XDG_DATA_HOME=$work/home/data
export XDG_CONFIG_HOME=$work/home/config DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
mkdir -p "$HOME"

echo "== a year of history: 100 devices, 1460 checks each"
"$build/bench/xjt_watch_history_maker" "$work/year.sqlite" 100 1460

# idle_kib COMMAND...: the median resident set of $runs runs, 8 s after each started.
idle_kib() {
    for _ in $(seq 5); do
        "$@" >/dev/null 2>&1 &
        local pid=$!
        sleep 8
        awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo
echo "== memory while idle (resident set 8 s after start, median of 5 runs)"
bare=$(idle_kib "$build/tools/startup/bare-window-idle")
cp "$work/year.sqlite" "$work/idle.sqlite"
# No site answers: nothing is due for hours anyway.
watch=$(idle_kib "$build/watch/xunjitong-watch" --minimized --history "$work/idle.sqlite" \
    --site http://127.0.0.1:9/)
echo "bare window:                 $bare KiB"
echo "watch, 100 devices, a year:  $watch KiB = $(python3 -c "print(f'{$watch / $bare:.2f}')")x (target: at most 1.3x)"

echo
echo "== time until the window has painted (hyperfine, $runs runs each)"
cp "$work/year.sqlite" "$work/start.sqlite"
hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$work/time.json" \
    --command-name list "$build/tools/startup/xunjitong-list-startup-probe" \
    --command-name watch "$build/tools/startup/xunjitong-watch-startup-probe --history $work/start.sqlite --site http://127.0.0.1:9/"
python3 - "$work/time.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
w, l = r["watch"]["median"], r["list"]["median"]
print(f"watch {w * 1000:.1f} ms vs list window {l * 1000:.1f} ms (median) = {w / l:.2f}x (target: at most 1.2x)")
PY
