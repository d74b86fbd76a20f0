#!/usr/bin/env bash
# Builds the row scan benchmark and prints its figures: what each engine finds on the hard
# pages, then MB/s (UTF-16 bytes) per engine and page with the ratios the row matcher is held to.
#   tools/measure/bench.sh [extra Google Benchmark flags]     BUILD_DIR=build-bench by default
#   BENCH=path/to/xjt_bench tools/measure/bench.sh            runs a binary kept from another build as is
set -euo pipefail
cd "$(dirname "$0")/../.."

bench=${BENCH:-}
if [ -z "$bench" ]; then
    build=${BUILD_DIR:-build-bench}
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target xjt_bench -j2 >/dev/null
    bench=$build/bench/xjt_bench
fi

echo "== Rows found (errors: the engine gave up) =="
"$bench" --check
echo

json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null

python3 - "$json" <<'PY'
import json, sys
from collections import defaultdict

runs = json.load(open(sys.argv[1]))["benchmarks"]
mbps = {}   # (page, engine) -> MB/s, median of the repetitions
for run in runs:
    if run.get("aggregate_name", "median") != "median":
        continue
    mode, engine, kind, size = run["run_name"].split("/")
    mbps[(f"{mode} {kind}/{size}", engine)] = run["bytes_per_second"] / 1e6

engines = ["rowmatcher", "qregularexpression", "pcre2-jit", "floor"]
pages = list(dict.fromkeys(page for page, _ in mbps))
print("== MB/s (median of 3) ==")
print(f"{'page':28}" + "".join(f"{e:>20}" for e in engines))
for page in pages:
    print(f"{page:28}" + "".join(f"{mbps.get((page, e), float('nan')):20.0f}" for e in engines))

def ratio(page, a, b):
    return mbps[(page, a)] / mbps[(page, b)]

print("\n== Ratios ==")
page = "parse realistic/50KB"
print(f"whole parse, realistic page: {ratio(page, 'rowmatcher', 'qregularexpression'):6.1f}x QRegularExpression (target >= 10)")
print(f"                             {ratio(page, 'rowmatcher', 'pcre2-jit'):6.1f}x PCRE2-JIT (target >= 3)")
page = "scan large/5MB"
print(f"scan, large page:            {ratio(page, 'rowmatcher', 'pcre2-jit'):6.2f}x PCRE2-JIT (target >= 1.5)")
print(f"                             {ratio(page, 'floor', 'rowmatcher'):6.2f}x slower than the floor (target <= 1.8)")
print("  by search path:           " + "  ".join(
    f"{e.removeprefix('rowmatcher-')} {ratio(page, e, 'pcre2-jit'):.2f}x PCRE2-JIT"
    for e in ["rowmatcher-avx2", "rowmatcher-sse2", "rowmatcher-portable"] if (page, e) in mbps))
print("hostile pages, row matcher time per MB from 100KB to 10MB (flat = max/min near 1):")
for kind in ["open-rows", "unclosed-rows", "long-value"]:
    per_mb = [1e6 / mbps[(f"scan {kind}/{size}", "rowmatcher")] for size in ["100KB", "1MB", "10MB"]]
    cells = "  ".join(f"{us:7.1f} us/MB" for us in per_mb)
    print(f"  {kind:14} {cells}   max/min {max(per_mb) / min(per_mb):4.2f}")
PY
