#!/usr/bin/env bash
# Peak memory over runs of small and of huge result pages, for each length of list: the real
# xunjitong-batch (JSON Lines table, no pause) under /usr/bin/time -v against a site of its own
# process (xjt_list_bench site), and the list window offscreen run to its end (xjt_list_bench
# memory, whose site is a process of its own too, so its figure is the window's alone).
# Prints one line per run and the ratio of huge to small for each length.
#   tools/measure/large-pages.sh [BUILD_DIR] [PAGE_KIB] [LENGTHS...]     build, 9216, 20 200 2000
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build}")
page_kib=${2:-9216}
lengths=("${@:3}")
[[ ${#lengths[@]} -gt 0 ]] || lengths=(20 200 2000)
cmake --build "$build" --target xunjitong-batch xjt_list_bench >/dev/null
bench=$build/bench/xjt_list_bench

work=$(mktemp -d)
sites=()
trap 'for s in "${sites[@]}"; do kill "$s" 2>/dev/null || true; wait "$s" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# A site serving result pages of $1 KiB (0: the demo's); its address in $work/site-$1.
start_site() {
    "$bench" site "$1" >"$work/site-$1" &
    sites+=($!)
    for _ in $(seq 100); do [[ -s $work/site-$1 ]] && return; sleep 0.1; done
    echo "the site of $1 KiB pages did not start" >&2
    exit 1
}

batch_kib() { # lookups page_kib
    seq -f '35%013.0f' 0 $(($1 - 1)) >"$work/list.txt"
    rm -f "$work/table.jsonl"
    /usr/bin/time -v -o "$work/time" "$build/console/xunjitong-batch" --pause 0 --quiet \
        --site "$(head -1 "$work/site-$2")" --output "$work/table.jsonl" "$work/list.txt"
    [[ $(wc -l <"$work/table.jsonl") == "$1" ]] || { echo "table of $1 incomplete" >&2; exit 1; }
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time"
}

window_kib() { # rows page_kib
    "$bench" memory "$1" "$2" 2>/dev/null | sed -n 's/.*peak RSS \([0-9]*\) KiB.*/\1/p'
}

start_site 0
start_site "$page_kib"
for n in "${lengths[@]}"; do
    for program in batch window; do
        small=$("${program}_kib" "$n" 0)
        huge=$("${program}_kib" "$n" "$page_kib")
        awk -v p="$program" -v n="$n" -v k="$page_kib" -v a="$small" -v b="$huge" 'BEGIN {
            printf "%-6s %5d lookups: small pages %6.1f MiB, %d KiB pages %6.1f MiB, ratio %.2fx\n",
                   p, n, a / 1024, k, b / 1024, b / a }'
    done
done
