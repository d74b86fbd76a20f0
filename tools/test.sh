#!/usr/bin/env bash
# Installs what is missing, checks formatting and layering, builds everything with warnings as
# errors and runs every test; beside that, checks the set-up on a bare Debian 12 root
# (XJT_SKIP_BARE_ROOT=1 leaves it out). Prints how long each stage took at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/stages.sh

windows=1
[[ ${XJT_SKIP_WINDOWS:-} == 1 ]] && windows=0
bare_root=1
[[ ${XJT_SKIP_BARE_ROOT:-} == 1 ]] && bare_root=0
cache=${XDG_CACHE_HOME:-$HOME/.cache}/xunjitong
mkdir -p "$cache"

# The jobs in the background end with the run: a failing stage ends the run, and them with it.
deps=""
bare_root_job=""
trap 'for job in $deps $bare_root_job; do kill -- -"$job" 2>/dev/null || true; done' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

stage "set-up"
bash tools/setup.sh test
if ((windows)); then
    bash tools/setup.sh windows
    # The Windows libraries need nothing from the Linux stages, which leave cores idle while their
    # tests wait on timers, sockets and windows: they are built meanwhile, at a lower priority so
    # that those tests keep their pace. A finished library is only looked up.
    deps_log=$cache/deps.log
    echo "building the Windows libraries in the background (log: $deps_log)"
    set -m
    nice -n 10 bash tools/windows/deps.sh >"$deps_log" 2>&1 &
    deps=$!
    set +m
fi
if ((bare_root)); then
    # The set-up again, in a minimal Debian 12 root: it waits mostly on downloads and the disk, and
    # starts once the packages here are in, for it shares their cache.
    # Its log is this checkout's: other checkouts on the machine may run it at the same time.
    mkdir -p build
    bare_root_log=$PWD/build/bare-root.log
    echo "checking the set-up in a bare Debian 12 root in the background (log: $bare_root_log)"
    set -m
    nice -n 10 bash tools/check/bare-root.sh >"$bare_root_log" 2>&1 &
    bare_root_job=$!
    set +m
fi

stage "format and layering"
bash tools/check/format.sh
python3 tools/check/layers.py

# Compiled objects are shared between runs and clones, wherever the tree lies.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
export CMAKE_CXX_COMPILER_LAUNCHER=ccache

stage "build"
cmake --preset default
cmake --build build
# Each target is compiled as one unit, where a file may lean on an earlier file's includes: every
# source and header is compiled alone too, for syntax only.
stage "includes, file by file"
python3 tools/check/includes.py build
stage "tests"
python3 tools/check/test-timeouts.py build
ctest --test-dir build --output-on-failure

# The lookup libraries, the batch program, the list window, the watch and their tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer: any finding ends the test program, and so fails
# the run. Tests of programs not built here (the window's and start-up's, the real windows), and
# the configuration check, which builds nothing, are left out.
stage "ASan + UBSan build"
cmake --preset asan
cmake --build build-asan -j "$(nproc)" \
    --target xjt_text_tests xjt_net_tests xjt_match_tests xjt_lookup_tests xjt_batch_tests \
    xjt_list_tests xjt_watch_tests
stage "ASan + UBSan tests"
not_here='_NOT_BUILT$|^real_window_check$|^list_real_window_check$|^watch_real_window_check$|^site_address_check$'
python3 tools/check/test-timeouts.py build-asan "$not_here"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -E "$not_here"

# The Debian package: its files, desktop entry and AppStream data, and its program's window.
stage "package check"
bash tools/check/check-package.sh

# A short run of each fuzz target, built with clang's libFuzzer.
stage "fuzz build and runs"
cmake --preset fuzz
cmake --build build-fuzz
python3 tools/check/test-timeouts.py build-fuzz
ctest --test-dir build-fuzz --output-on-failure

# The Windows program: cross-built with the Qt built above, its tests run under Wine, its portable
# zip unpacked and started. XJT_SKIP_WINDOWS=1 leaves it out.
if ((windows)); then
    stage "waiting for the Windows libraries"
    if ! wait "$deps"; then
        tail -n 40 "$deps_log" >&2
        echo "building the Windows libraries failed; the whole log: $deps_log" >&2
        exit 1
    fi
    deps=""
    grep '^built ' "$deps_log" || true
    stage "Windows build, tests and zip check"
    bash tools/windows.sh test
else
    echo "the Windows stage is left out (XJT_SKIP_WINDOWS=1): this run tested Linux only"
fi

# The set-up, the program's build and every preset's configure in a bare Debian 12 root
# (tools/check/bare-root.sh). XJT_SKIP_BARE_ROOT=1 leaves it out.
if ((bare_root)); then
    stage "waiting for the bare root check"
    if ! wait "$bare_root_job"; then
        tail -n 30 "$bare_root_log" >&2
        echo "the bare root check failed; the whole log: $bare_root_log" >&2
        exit 1
    fi
    bare_root_job=""
    stage_beside "bare root check" "$(awk '/ s  in all / { print $1 }' "$bare_root_log")"
else
    echo "the bare root check is left out (XJT_SKIP_BARE_ROOT=1): the set-up was not checked"
fi
stages_report
