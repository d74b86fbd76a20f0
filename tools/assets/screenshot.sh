#!/usr/bin/env bash
# Photographs xunjitong's window as it opens, for the README: writes docs/window.png.
# With a window manager installed (openbox), the picture includes the title bar and its caption.
# usage: tools/assets/screenshot.sh [BUILD_DIR]   (default: build; run tools/run.sh or build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}

source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$build"

xjt_clean_up_on_exit
xjt_start_window_manager if-installed
xjt_start "$build/app/xunjitong"

window=$(xjt_wait_for_window "${XJT_STARTED[-1]}")
sleep 1 # let the first paint land
import "${XJT_FRAME[@]}" -window "$window" "$root/docs/window.png"
echo "wrote docs/window.png"
