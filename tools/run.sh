#!/usr/bin/env bash
# Builds xunjitong, starts the demo lookup site, and opens the window; closing the window stops
# the site. Without a display the window opens in a virtual X server that nobody sees.
# usage: tools/run.sh             the main window
#        tools/run.sh list [FILE] the list window (xunjitong-list), with FILE opened as its list
#        tools/run.sh watch       the watch (xunjitong-watch)
set -euo pipefail
program=app/xunjitong
arguments=()
case ${1:-} in
"") ;;
list)
    program=list/xunjitong-list
    # The list is named from where the caller stands.
    [[ -n ${2:-} ]] && arguments=("$(realpath -- "$2")")
    ;;
watch) program=watch/xunjitong-watch ;;
*) echo "usage: $0 [list [FILE] | watch]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
source tools/lib/x11.sh

bash tools/setup.sh run
# A first build here leaves the tests out: their tools come with `setup.sh test` (tools/test.sh).
# A build folder that tools/test.sh made keeps its settings.
if [[ -f build/CMakeCache.txt ]]; then
    cmake -S . -B build
else
    cmake --preset run
fi
cmake --build build --target "$(basename "$program")" xunjitong-demo-site

site=build/tools/demosite/xunjitong-demo-site
site_pid=""
stop_site() {
    if [[ -n $site_pid ]]; then
        kill "$site_pid" 2>/dev/null || true
        wait "$site_pid" 2>/dev/null || true
    fi
}
trap stop_site EXIT

if [[ -x $site ]]; then
    "$site" &
    site_pid=$!
    echo "demo lookup site started (pid $site_pid)"
else
    echo "note: $site is not built yet; lookups will report a network failure"
fi

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    "build/$program" "${arguments[@]}"
else
    echo "no display: opening the window in a virtual X server (xvfb-run); it is not visible"
    xjt_xvfb "build/$program" "${arguments[@]}"
fi
