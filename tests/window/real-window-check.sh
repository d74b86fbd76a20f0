#!/usr/bin/env bash
# Starts the real program in a virtual X server, waits for its window, photographs the screen,
# checks that the window shows something, and closes the program.
# usage: real-window-check.sh PATH/TO/xunjitong SCREENSHOT.png
set -euo pipefail

program=$1
shot=$2

source "$(dirname "$0")/../../tools/lib/x11.sh"
xjt_require_tools xvfb-run xwininfo import convert
xjt_in_xvfb "$0" "$@"

# The real window, whatever platform the caller's tests were told to use.
unset QT_QPA_PLATFORM
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=$(xjt_wait_for_window "$pid") || { echo "FAIL"; exit 1; }
sleep 1 # let the first paint land

import -window root "$shot"
read -r x y width height < <(xjt_window_geometry "$window")
echo "window $window at $x,$y, ${width}x$height; screenshot in $shot"
[[ $width == 622 && $height == 367 ]] || { echo "FAIL: the client area is not 622x367"; exit 1; }

colours=$(convert "$shot" -crop "${width}x${height}+${x}+${y}" +repage -format '%k' info:)
echo "the window shows $colours colours"
((colours >= 16)) || { echo "FAIL: the window looks blank"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "FAIL: xunjitong ended by itself"; exit 1; }
echo "PASS"
