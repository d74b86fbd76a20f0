#!/usr/bin/env bash
# Runs the lookup and window tests REPEATS times (10 by default) while a busy loop keeps every
# core loaded, the way a shared CI machine is; prints how many repeats passed and how long it took.
#   tools/stress-tests.sh [REPEATS]        BUILD_DIR=build by default
set -euo pipefail
cd "$(dirname "$0")/.."

repeats=${1:-10}
build=${BUILD_DIR:-build}
cmake --build "$build" --target xjt_lookup_tests xjt_window_tests >/dev/null

loops=()
stop_loops() {
    for pid in "${loops[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_loops EXIT
for ((core = 0; core < $(nproc); ++core)); do
    (while :; do :; done) &
    loops+=("$!")
done

export QT_QPA_PLATFORM=offscreen
passed=0
start=$SECONDS
for ((run = 1; run <= repeats; ++run)); do
    # A generous bound per program: a test that hangs fails its repeat instead of the whole run.
    if timeout 300 "$build/tests/lookup/xjt_lookup_tests" --gtest_brief=1 &&
        timeout 300 "$build/tests/window/xjt_window_tests" --gtest_brief=1; then
        passed=$((passed + 1))
    else
        echo "repeat $run failed"
    fi
done
echo "passed $passed of $repeats repeats under load on $(nproc) cores in $((SECONDS - start)) s"
((passed == repeats))
