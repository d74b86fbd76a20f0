#!/usr/bin/env bash
# Photographs xunjitong's window as it opens, for the README: writes docs/window.png.
# usage: tools/screenshot.sh [BUILD_DIR]   (default: build; run tools/run.sh or build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

if [[ ${XJT_INSIDE_XVFB:-} != 1 ]]; then
    XJT_INSIDE_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build"
fi

source "$root/tools/x11-window.sh"

"$build/app/xunjitong" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=$(xjt_wait_for_window "$pid")
sleep 1 # let the first paint land
import -window "$window" "$root/docs/window.png"
echo "wrote docs/window.png"
