#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, in a virtual X server (the system's message boxes
# need one) and a Wine prefix of the build's own, which ends with this script.
#   tools/windows/run-tests.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$build"

python3 "$root/tools/check/test-timeouts.py" "$build"
source "$root/tools/windows/wine-env.sh" "$build/wine"
# The build's cookie module, which the programs load when they make their first lookup client.
export WINEPATH="$(xjt_windows_path "$build/modules");$WINEPATH"
# Each program's tests run in one Wine process; two at a time.
ctest --test-dir "$build" --output-on-failure -j2
