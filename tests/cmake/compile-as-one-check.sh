#!/usr/bin/env bash
# cmake/CompileAsOne.cmake folds a target's sources into one unit, but compiles alone, with what is
# its own, every source with compile options, definitions or include folders of its own. The
# project in compile-as-one/ has one source of each kind, each of which fails to compile without
# what is its own.
#   compile-as-one-check.sh SOURCE_DIR SCRATCH_DIR CXX_COMPILER
set -uo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"
if ! cmake -S "$source_dir/tests/cmake/compile-as-one" -B "$scratch" -G Ninja \
    "-DCMAKE_CXX_COMPILER=$3" "-DXJT_SOURCE_DIR=$source_dir" >"$scratch.log" 2>&1 ||
    ! cmake --build "$scratch" >>"$scratch.log" 2>&1; then
    echo "FAIL: the project did not build:"
    grep -E 'error|Error' "$scratch.log" | head -20
    exit 1
fi
unit=$(cat "$scratch/one_all.cpp")
failed=0
for source in first.cpp second.cpp; do
    if ! grep -qF "/$source\"" <<<"$unit"; then
        echo "FAIL: $source is not in the unit"
        failed=1
    fi
done
for source in own_options.cpp own_definitions.cpp own_include.cpp; do
    if grep -qF "/$source\"" <<<"$unit"; then
        echo "FAIL: $source, with settings of its own, is in the unit"
        failed=1
    fi
done
rm -rf "$scratch" "$scratch.log"
exit $failed
