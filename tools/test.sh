#!/usr/bin/env bash
# Installs what is missing, checks formatting and layering, builds everything with warnings as
# errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh test

bash tools/check/format.sh
python3 tools/check/layers.py

# Compiled objects are shared between runs and clones, wherever the tree lies.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
export CMAKE_CXX_COMPILER_LAUNCHER=ccache

cmake --preset default
cmake --build build
python3 tools/check/test-timeouts.py build
ctest --test-dir build --output-on-failure

# The lookup libraries, the batch program and their tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer: any finding ends the test program, and so fails the run. Tests of
# programs not built here (the window's and start-up's), and the configuration check, which
# builds nothing, are left out.
cmake --preset asan
cmake --build build-asan -j "$(nproc)" \
    --target xjt_text_tests xjt_net_tests xjt_match_tests xjt_lookup_tests xjt_batch_tests
not_here='_NOT_BUILT$|^real_window_check$|^site_address_check$'
python3 tools/check/test-timeouts.py build-asan "$not_here"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -E "$not_here"

# The Debian package: its files, desktop entry and AppStream data, and its program's window.
bash tools/check/check-package.sh

# A short run of each fuzz target, built with clang's libFuzzer.
cmake --preset fuzz
cmake --build build-fuzz
python3 tools/check/test-timeouts.py build-fuzz
ctest --test-dir build-fuzz --output-on-failure

# The Windows program: cross-built with the cached Qt (built first when missing), its tests run
# under Wine, its portable zip unpacked and started. XJT_SKIP_WINDOWS=1 leaves it out.
if [[ ${XJT_SKIP_WINDOWS:-} == 1 ]]; then
    echo "the Windows stage is left out (XJT_SKIP_WINDOWS=1): this run tested Linux only"
else
    bash tools/windows.sh test
fi
