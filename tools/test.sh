#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh test

cmake -S . -B build -G Ninja -DXJT_WERROR=ON -DXJT_BUILD_TESTS=ON -DXJT_BUILD_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure

# The Debian package: its files, desktop entry and AppStream data, and its program's window.
bash tools/check-package.sh

# A short run of each fuzz target, built with clang's libFuzzer.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DXJT_BUILD_FUZZ=ON -DXJT_WERROR=ON
cmake --build build-fuzz
ctest --test-dir build-fuzz --output-on-failure
