#!/usr/bin/env bash
# Measures the delay from closing the window during a lookup to the end of the process, with the
# real program in a virtual X server and a lookup site that takes the request and never answers.
# The site listens where the build's QUERY_SITE_BASE_URL points, so that port must be free.
#   tools/close-delay.sh [BUILD_DIR] [RUNS]       BUILD_DIR=build, RUNS=5 by default
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-5}
program=$build/app/xunjitong
[[ -x $program ]] || { echo "no $program: build the xunjitong target first" >&2; exit 1; }

base=$(sed -n 's/^QUERY_SITE_BASE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ ! $base =~ ^http://127\.0\.0\.1:([0-9]+)/$ ]]; then
    echo "the build's lookup site $base is not on 127.0.0.1; configure with" \
        "-DQUERY_SITE_BASE_URL=http://127.0.0.1:PORT/" >&2
    exit 1
fi
port=${BASH_REMATCH[1]}

exec xvfb-run -a -s '-screen 0 1024x768x24' python3 tools/close-delay.py "$program" "$port" "$runs"
