#!/usr/bin/env bash
# Builds the Debian package of xunjitong in build-package/ (the programs and the demo site, no
# tests, compiled as the default build compiles them, stripped when installed) and prints the path
# of the .deb it writes, its only output on stdout.
# usage: tools/package.sh [CMAKE_OPTION]...
#   e.g. tools/package.sh -DQUERY_SITE_BASE_URL=http://host/ -DSERVICE_SITE_BASE_URL=http://host/path/
# Options given once stay in build-package/CMakeCache.txt for later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2

bash tools/setup.sh package

build=build-package
cmake --preset package "$@"
# Only what the package holds; cpack fails on anything installed but not built.
cmake --build "$build" --target xunjitong xunjitong-list xunjitong-watch xunjitong-batch \
    xunjitong-demo-site xjt_cookie_rules xunjitong-man xunjitong-changelog
rm -f "$build"/xunjitong_*.deb
(cd "$build" && cpack >/dev/null)
ls "$PWD/$build"/xunjitong_*.deb >&3
