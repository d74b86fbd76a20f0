#!/usr/bin/env bash
# Configuring with a site address that is not http://host[:port]/ or http://host[:port]/path/ stops
# with a message naming the setting; good addresses pass that check.
#   site-address-check.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
source_dir=$1
scratch=$2
failed=0

configure() { # SETTING VALUE -> the configure output
    rm -rf "$scratch" && mkdir -p "$scratch"
    cmake -S "$source_dir" -B "$scratch" -G Ninja -DXJT_BUILD_TESTS=OFF "-D$1=$2" 2>&1
}

# Each bad address is tried on one of the two settings, taking turns.
settings=(QUERY_SITE_BASE_URL SERVICE_SITE_BASE_URL)
turn=0
for bad in "http://host" "http://host/path" "https://host/" "host/" "http://ho st/" \
    'http://host/"x/' "http://host:port/" "http://host/#/"; do
    setting=${settings[turn++ % 2]}
    out=$(configure "$setting" "$bad")
    if ! grep -qF "$setting is \"$bad\": it must be an address" <<<"$out"; then
        echo "FAIL: $setting=$bad was not refused with its message:"
        echo "$out" | tail -5
        failed=1
    fi
done
for good in "http://host/" "http://127.0.0.1:8080/" "http://host.example/a/b/"; do
    out=$(configure SERVICE_SITE_BASE_URL "$good")
    if grep -q "it must be an address" <<<"$out"; then
        echo "FAIL: SERVICE_SITE_BASE_URL=$good was refused"
        failed=1
    fi
done
rm -rf "$scratch"
exit $failed
