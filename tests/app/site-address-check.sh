#!/usr/bin/env bash
# Configuring with a site address that breaks the rule (cmake/SiteAddress.cmake, whose cases are
# site-addresses.txt) stops with a message naming the setting; a good address with a path passes.
#   site-address-check.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
source_dir=$1
scratch=$2
failed=0

configure() { # SETTING VALUE -> the configure output
    rm -rf "$scratch" && mkdir -p "$scratch"
    cmake -S "$source_dir" -B "$scratch" -G Ninja -DXJT_BUILD_TESTS=OFF "-D$1=$2" 2>&1
}

for bad in "QUERY_SITE_BASE_URL http://host:0/" "SERVICE_SITE_BASE_URL http://host/%zz/"; do
    read -r setting address <<<"$bad"
    out=$(configure "$setting" "$address")
    if ! grep -qF "$setting is \"$address\": it must be an address" <<<"$out"; then
        echo "FAIL: $setting=$address was not refused with its message:"
        echo "$out" | tail -5
        failed=1
    fi
done
out=$(configure SERVICE_SITE_BASE_URL "http://host.example/a/b/")
if grep -q "it must be an address" <<<"$out"; then
    echo "FAIL: SERVICE_SITE_BASE_URL=http://host.example/a/b/ was refused"
    failed=1
fi
rm -rf "$scratch"
exit $failed
