#!/usr/bin/env bash
# Runs the lookup, window, batch, list window and watch tests REPEATS times (10 by default) while a busy loop keeps every
# core loaded, the way a shared CI machine is; prints how many repeats passed and how long it took.
#   tools/stress-tests.sh [REPEATS]        BUILD_DIR=build by default
set -euo pipefail
cd "$(dirname "$0")/.."

repeats=${1:-10}
build=${BUILD_DIR:-build}
programs=(lookup/xjt_lookup_tests window/xjt_window_tests batch/xjt_batch_tests
    list/xjt_list_tests watch/xjt_watch_tests)
cmake --build "$build" --target "${programs[@]##*/}" >/dev/null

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
    failed=0
    for program in "${programs[@]}"; do
        if ! timeout 300 "$build/tests/$program" --gtest_brief=1; then
            echo "repeat $run: ${program##*/} failed"
            failed=1
        fi
    done
    ((failed)) || passed=$((passed + 1))
done
echo "passed $passed of $repeats repeats under load on $(nproc) cores in $((SECONDS - start)) s"
((passed == repeats))
