#!/usr/bin/env bash
# Fails when an object file defines a function the linker may share with other objects (weak or
# unique binding), listing them. The AVX2 loops are checked with it: a shared function built there
# could be the copy that every caller ends up with, and crash a processor without AVX2.
#   shared-functions.sh OBJECT
set -euo pipefail
shared=$(readelf -sW "$1" | awk '$4 == "FUNC" && ($5 == "WEAK" || $5 == "UNIQUE") { print $8 }')
if [ -n "$shared" ]; then
    echo "$1 defines functions the linker may share with code built for any processor:" >&2
    echo "$shared" | c++filt >&2
    exit 1
fi
echo "$1 defines no shared function"
