#!/usr/bin/env bash
# Peak memory of xunjitong-batch against the number of identifiers: the real program with no
# pause against the demo site, for a list of SMALL and one of LARGE distinct ICCIDs (every one
# gets rows), measured by /usr/bin/time -v. Prints the maximum resident set sizes and their ratio.
#   tools/measure/batch-memory.sh [BUILD_DIR] [SMALL] [LARGE]     build, 200, 2000 by default
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build}")
small=${2:-200}
large=${3:-2000}
cmake --build "$build" --target xunjitong-batch xunjitong-demo-site >/dev/null

work=$(mktemp -d)
"$build/tools/demosite/xunjitong-demo-site" >/dev/null &
site=$!
trap 'kill $site 2>/dev/null || true; wait $site 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

peak() {
    seq -f '898600%014.0f' 1 "$1" >"$work/list-$1.txt"
    /usr/bin/time -v -o "$work/time-$1" "$build/console/xunjitong-batch" --pause 0 --quiet \
        --site http://127.0.0.1:18620/ --output "$work/table-$1.csv" "$work/list-$1.txt"
    [[ $(($(wc -l <"$work/table-$1.csv") - 1)) == "$1" ]] || { echo "table of $1 incomplete" >&2; exit 1; }
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$1"
}

small_kb=$(peak "$small")
large_kb=$(peak "$large")
echo "peak RSS: $small identifiers $small_kb KiB, $large identifiers $large_kb KiB"
awk -v a="$small_kb" -v b="$large_kb" 'BEGIN { printf "ratio %.3fx\n", b / a }'
