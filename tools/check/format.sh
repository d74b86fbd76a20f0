#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it with the
# repository's .clang-format, and names the files.
set -euo pipefail
cd "$(dirname "$0")/../.."

listed=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.h.in')
mapfile -t files <<<"$listed"

if ! clang-format --dry-run -Werror "${files[@]}"; then
    echo "formatting differs from .clang-format: run clang-format -i on the files above" >&2
    exit 1
fi
echo "formatting: ${#files[@]} files match .clang-format"
