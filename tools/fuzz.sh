#!/usr/bin/env bash
# Fuzzes every target in earnest: each runs for MINUTES (or until MAX_RUNS executions, whichever
# comes first), all at once under nice, with its dictionary from fuzz/dict/. The corpus grows in
# fuzz/corpus/<target>/ and is merged down to a minimal set afterwards. Then reports executions per
# target and line coverage per file of a coverage build run over the corpus.
#   tools/fuzz.sh MINUTES        FUZZ_BUILD=build-fuzzing COVERAGE_BUILD=build-fuzz-coverage
#                                MAX_RUNS=10000000 by default; FUZZ_TARGETS="a b" for some only
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:?usage: tools/fuzz.sh MINUTES}
fuzz_build=${FUZZ_BUILD:-build-fuzzing}
coverage_build=${COVERAGE_BUILD:-build-fuzz-coverage}
max_runs=${MAX_RUNS:-10000000}
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
read -r -a targets <<<"${FUZZ_TARGETS:-matcher_fuzzer parsers_fuzzer reply_fuzzer xlsx_list_fuzzer list_fuzzer resume_fuzzer journal_fuzzer sheet_fuzzer}"
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
cov=$(command -v llvm-cov-14 || command -v llvm-cov)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
configure() { # build dir, extra flags
    cmake --preset fuzz -B "$1" -DXJT_WERROR=OFF "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="$2" -DCMAKE_EXE_LINKER_FLAGS="$2" >/dev/null
    nice cmake --build "$1" -j2 --target "${targets[@]}" >/dev/null
}
configure "$fuzz_build" ""
configure "$coverage_build" "-fprofile-instr-generate -fcoverage-mapping"

logs="$fuzz_build/fuzz-logs"
mkdir -p "$logs"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "fuzz/corpus/$target" "$fuzz_build/artifacts/$target"
    nice "$fuzz_build/fuzz/$target" -max_total_time="$seconds" -runs="$max_runs" \
        -dict="fuzz/dict/$target.dict" -print_final_stats=1 -close_fd_mask=3 \
        -artifact_prefix="$fuzz_build/artifacts/$target/" "fuzz/corpus/$target" \
        >"$logs/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || { failed=1; echo "${targets[$i]}: FAILED, see $logs/${targets[$i]}.log"; }
done

# Keep only inputs that add coverage, so that the committed corpus stays small.
for target in "${targets[@]}"; do
    merged=$(mktemp -d)
    nice "$fuzz_build/fuzz/$target" -merge=1 "$merged" "fuzz/corpus/$target" >/dev/null 2>&1
    rm -rf "fuzz/corpus/$target"
    mv "$merged" "fuzz/corpus/$target"
    chmod 755 "fuzz/corpus/$target"
done

echo "== Executions =="
printf '%-16s %12s %8s %10s %10s %s\n' target executions seconds exec/s corpus finding
for target in "${targets[@]}"; do
    log="$logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    finding=$(grep -m1 -oE '(ERROR|SUMMARY): [A-Za-z]+[^ ]*' "$log" || true)
    printf '%-16s %12s %8s %10s %10s %s\n' "$target" "${runs:-?}" "${secs:-?}" \
        "$([ -n "$runs" ] && [ -n "$secs" ] && [ "$secs" -gt 0 ] && echo $((runs / secs)) || echo ?)" \
        "$(ls "fuzz/corpus/$target" | wc -l)" "${finding:-none}"
done

# Line coverage: every corpus input run once through the coverage build.
profiles="$coverage_build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for target in "${targets[@]}"; do
    LLVM_PROFILE_FILE="$profiles/$target.profraw" nice "$coverage_build/fuzz/$target" -runs=0 \
        "fuzz/corpus/$target" >/dev/null 2>&1
    objects+=(-object "$coverage_build/fuzz/$target")
done
"$profdata" merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
echo
echo "== Line coverage of the code under test, over the corpus =="
"$cov" report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" \
    -ignore-filename-regex='^/usr/|/fuzz/|/tests/|_autogen/' -show-region-summary=false \
    -show-instantiation-summary=false -show-branch-summary=false
exit $failed
