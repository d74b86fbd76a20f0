#!/usr/bin/env bash
# Builds the Debian package (tools/package.sh) and checks it: the files it holds, its control
# fields, its desktop entry and AppStream data, and that the program it installs, started as the
# desktop entry starts it, shows its window.
# usage: tools/check/check-package.sh [CMAKE_OPTION]...   (passed on to tools/package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/x11.sh"
id=io.github.xunjitong.xunjitong

deb=$(bash "$root/tools/package.sh" "$@")
echo "checking $deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected=(
    usr/bin/xunjitong
    usr/bin/xunjitong-batch
    usr/bin/xunjitong-demo-site
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/xunjitong.1.gz
    usr/share/man/man1/xunjitong-batch.1.gz
    usr/share/man/man1/xunjitong-demo-site.1.gz
    usr/share/doc/xunjitong/copyright
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in "${expected[@]}"; do
    grep -qxF "./$path" <<<"$listing" || fail "the package lacks /$path"
done

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == xunjitong ]] || fail "package name $(field Package)"
[[ -n $(field Maintainer) ]] || fail "no maintainer"
for dependency in qt6-translations-l10n libqt6widgets6 libc6 libxlsxwriter4 libminizip1; do
    grep -qw "$dependency" <<<"$(field Depends)" || fail "Depends lacks $dependency"
done
[[ $(field Recommends) == "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils" ]] ||
    fail "Recommends is \"$(field Recommends)\""

dpkg-deb -x "$deb" "$work/root"
tree=$work/root/usr
metainfo=$tree/share/metainfo/$id.metainfo.xml
# The homepage and the screenshot are named exactly when the build gives them, never otherwise.
setting() { sed -n "s/^$1:STRING=//p" "$(dirname "$deb")/CMakeCache.txt"; }
homepage=$(setting XJT_HOMEPAGE_URL)
[[ $(field Homepage 2>/dev/null) == "$homepage" ]] ||
    fail "Homepage is \"$(field Homepage)\", the build gives \"$homepage\""
if [[ -n $homepage ]]; then
    grep -qF "<url type=\"homepage\">" "$metainfo" || fail "the AppStream data lacks the homepage"
else
    if grep -q "<url" "$metainfo"; then fail "the AppStream data names a homepage it has not"; fi
fi
if [[ -n $(setting XJT_SCREENSHOT_URL) ]]; then
    grep -q "<screenshot" "$metainfo" || fail "the AppStream data lacks the screenshot"
else
    if grep -q "<screenshot" "$metainfo"; then fail "the AppStream data names a screenshot"; fi
fi
for program in "$tree"/bin/*; do
    file "$program" | grep -q ', stripped' || fail "$program is not stripped"
done
cmp -s "$root/LICENSE" "$tree/share/doc/xunjitong/copyright" || fail "copyright is not the licence"
desktop-file-validate --no-hints "$tree/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "AppStream data"

# The installed program, started by the desktop entry's command with the package's bin first
# on PATH, in a virtual X server with no window manager.
command=$(sed -n 's/^Exec=//p' "$tree/share/applications/$id.desktop")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$tree/share/applications/$id.desktop")
env -u QT_QPA_PLATFORM PATH="$tree/bin:$PATH" XJT_TREE="$tree" \
    XJT_COMMAND="$command" XJT_WM_CLASS="$wm_class" \
    timeout 120 xvfb-run -a -s "$XJT_SCREEN" bash -c '
        set -euo pipefail
        source "$0"
        $XJT_COMMAND &
        pid=$!
        trap "kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true" EXIT
        window=$(xjt_wait_for_window "$pid")
        echo "the installed program shows its window $window"
        xprop -id "$window" WM_CLASS | grep -qF "\"$XJT_WM_CLASS\"" ||
            { echo "its WM_CLASS does not name $XJT_WM_CLASS"; exit 1; }
        [[ $(readlink "/proc/$pid/exe") == "$XJT_TREE"/bin/* ]] ||
            { echo "the program that started is not the package'"'"'s"; exit 1; }
    ' "$root/tools/lib/x11.sh" || fail "the installed program did not show its window"

if ((failures)); then
    echo "$failures package check(s) failed"
    exit 1
fi
echo "package checks PASS: $(basename "$deb"), $(stat -c %s "$deb") bytes"
