#!/usr/bin/env bash
# Photographs the watch (xunjitong-watch) for the README, once the demo site's changing device
# 359000000000015 has been checked twice and its new SIM card found: writes docs/watch.png.
# With a window manager installed (openbox), the picture includes the title bar and its caption.
# usage: tools/assets/watch-screenshot.sh [BUILD_DIR]   (default: build; needs xunjitong-watch and
#        xunjitong-demo-site built there)
set -euo pipefail
source "$(dirname "$0")/demo-scene.sh"
# A home of its own: no history of the user's is shown, none is left behind.
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
history=$work/history.sqlite
xjt_start "$build/watch/xunjitong-watch" --history "$history" --add 359000000000015 --name 我的iPhone
window=$(xjt_wait_for_window "${XJT_STARTED[-1]}" "$XJT_WATCH_CAPTION")
checks() { python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from checks").fetchone()[0])' "$history" 2>/dev/null || echo 0; }
for want in 1 2; do
    for _ in $(seq 300); do
        (($(checks) >= want)) && break
        sleep 0.1
    done
    ((want == 1)) || break
    sleep 1.5 # the pause between two lookups
    xjt_activate "$window"
    xdotool key alt+q
done
(($(checks) >= 2)) || { echo "the second check did not come" >&2; exit 1; }
sleep 1 # the last paint
import "${XJT_FRAME[@]}" -window "$window" "$root/docs/watch.png"
echo "wrote docs/watch.png"
