#!/usr/bin/env bash
# The start-up figure: time until the main window has painted, and peak memory, of xunjitong
# against a bare Qt Widgets program with one empty window, side by side in one virtual X server.
# For context it also measures that window with one line of Chinese text. Every measured program
# ends right after its first paint (see tools/startup/).
# usage: tools/measure/startup-figure.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/x11.sh"
build=${1:-$root/build}
runs=${RUNS:-40}

if [[ ${XJT_INSIDE_XVFB:-} != 1 ]]; then
    [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target xunjitong-startup-probe bare-window bare-window-text
fi
xjt_in_xvfb "$0" "$build"

bare=$build/tools/startup/bare-window
text=$build/tools/startup/bare-window-text
tool=$build/tools/startup/xunjitong-startup-probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work # keeps Qt's runtime-directory warning out of the figures
# Without a session bus, Qt's D-Bus thread would try to auto-launch one and hold up the exit of
# both programs by a few hundred milliseconds; a bus address that fails at once keeps that
# waiting, which is no part of either start-up, out of the figures.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

echo "== time until the window has painted (hyperfine, $runs runs each)"
hyperfine --shell=none --warmup 5 --runs "$runs" --export-json "$work/time.json" \
    --command-name bare-window "$bare" --command-name bare-window-text "$text" \
    --command-name xunjitong "$tool"

peak_kib() { # median of the peak resident set sizes of $runs runs
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%M' "$1" 2>&1 >/dev/null | tail -n1
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo
echo "== peak resident memory (/usr/bin/time, median of $runs runs)"
bare_kib=$(peak_kib "$bare")
text_kib=$(peak_kib "$text")
tool_kib=$(peak_kib "$tool")
echo "bare-window:      $bare_kib KiB"
echo "bare-window-text: $text_kib KiB"
echo "xunjitong:        $tool_kib KiB"

python3 - "$work/time.json" "$bare_kib" "$text_kib" "$tool_kib" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
kib = dict(zip(["bare-window", "bare-window-text", "xunjitong"], map(int, sys.argv[2:5])))
tool = results["xunjitong"]
for base, note in [("bare-window", "target: at most 1.2x on both"), ("bare-window-text", "context")]:
    other = results[base]
    print()
    print(f"== xunjitong against {base} ({note})")
    print(f"time to window:  {tool['median'] * 1000:.1f} ms vs {other['median'] * 1000:.1f} ms "
          f"(median) = {tool['median'] / other['median']:.2f}x")
    # On a busy machine the wall time is mostly waiting; the CPU time is the steadier figure.
    cpu = {name: r["user"] + r["system"] for name, r in results.items()}
    print(f"CPU time:        {cpu['xunjitong'] * 1000:.1f} ms vs {cpu[base] * 1000:.1f} ms "
          f"(mean user + system) = {cpu['xunjitong'] / cpu[base]:.2f}x")
    print(f"peak memory:     {kib['xunjitong'] / 1024:.1f} MiB vs {kib[base] / 1024:.1f} MiB "
          f"= {kib['xunjitong'] / kib[base]:.2f}x")
PY
