#!/usr/bin/env bash
# Photographs xunjitong's window as it opens, for the README: writes docs/window.png.
# With a window manager installed (openbox), the picture includes the title bar and its caption.
# usage: tools/assets/screenshot.sh [BUILD_DIR]   (default: build; run tools/run.sh or build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}

source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$build"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait' EXIT
frame=()
if command -v openbox >/dev/null; then
    openbox &
    pids+=($!)
    frame=(-frame)
    sleep 1
fi

"$build/app/xunjitong" &
pids+=($!)

window=$(xjt_wait_for_window "${pids[-1]}")
sleep 1 # let the first paint land
import "${frame[@]}" -window "$window" "$root/docs/window.png"
echo "wrote docs/window.png"
