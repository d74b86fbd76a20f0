#!/usr/bin/env bash
# The cost of one lookup apart from its time: system calls (strace -c -f) and instructions
# (callgrind) per lookup, by the query client and by libcurl, against the lookup benchmark's site
# served by another process, so that only the client is counted.
#   tools/measure/lookup-cost.sh [PAGE]          PAGE: 2.7KB (default), 100KB, 1MB or 10MB
#   BENCH=path/to/xjt_lookup_bench tools/measure/lookup-cost.sh    a binary kept from another build
set -euo pipefail
cd "$(dirname "$0")/../.."

page=${1:-2.7KB}
bench=${BENCH:-}
if [ -z "$bench" ]; then
    build=${BUILD_DIR:-build-bench}
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target xjt_lookup_bench -j2 >/dev/null
    bench=$build/bench/xjt_lookup_bench
fi

work=$(mktemp -d)
"$bench" --serve >"$work/site" &
site=$!
trap 'kill "$site"; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/site" ] && break
    sleep 0.05
done
url=$(head -n1 "$work/site")

# Every call of the whole process with 1 and with 101 lookups: the difference is 100 lookups'.
# Leaves the count by call in $work/by-call.
calls() {
    strace -c -f -o "$work/one" "$bench" --only "$1" "$2" "$page" 1 "$url"
    strace -c -f -o "$work/many" "$bench" --only "$1" "$2" "$page" 101 "$url"
    join -a1 -e0 -o 0,1.2,2.2 \
        <(awk '$1 ~ /^[0-9.]+$/ && $NF != "total" { print $NF, $4 }' "$work/many" | sort) \
        <(awk '$1 ~ /^[0-9.]+$/ && $NF != "total" { print $NF, $4 }' "$work/one" | sort) |
        awk '{ d = ($2 - $3) / 100; if (d > 0) printf "  %-18s %6.2f\n", $1, d }' >"$work/by-call"
    awk '{ sum += $2 } END { printf "%.1f\n", sum }' "$work/by-call"
}

echo "page $page: per lookup"
printf '%-7s %-10s %8s %14s\n' lookup client syscalls instructions
for lookup in device iccid; do
    [ "$lookup" = iccid ] && [ "$page" != 2.7KB ] && continue
    for client in ours curl-work curl-bare; do
        syscalls=$(calls "$client" "$lookup")
        [ "$client-$lookup" = ours-device ] && cp "$work/by-call" "$work/ours-device"
        valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" --collect-atstart=no \
            --toggle-collect='*TimedRounds*' "$bench" --only "$client" "$lookup" "$page" 20 "$url" \
            >/dev/null 2>&1
        instructions=$(callgrind_annotate "$work/callgrind" 2>/dev/null |
            awk '/PROGRAM TOTALS/ && !done { gsub(",", "", $1); print $1; done = 1 }')
        printf '%-7s %-10s %8s %14d\n' "$lookup" "$client" "$syscalls" $((instructions / 20))
    done
done
echo
echo "the query client's system calls in one device lookup, by call:"
cat "$work/ours-device"
