#!/usr/bin/env bash
# Builds the Debian package (tools/package.sh) and checks it: the files it holds, its control
# fields, what lintian says of it, the desktop entries and AppStream data of the program, of its
# list window and of its watch, and that the three window programs it installs, started as their
# desktop entries start
# them, show their windows.
# usage: tools/check/check-package.sh [CMAKE_OPTION]...   (passed on to tools/package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/x11.sh"
id=io.github.xunjitong.xunjitong
list_id=$id.list
watch_id=$id.watch

deb=$(bash "$root/tools/package.sh" "$@")
echo "checking $deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected=(
    usr/bin/xunjitong
    usr/bin/xunjitong-list
    usr/bin/xunjitong-watch
    usr/bin/xunjitong-batch
    usr/bin/xunjitong-demo-site
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/applications/$list_id.desktop
    usr/share/metainfo/$list_id.metainfo.xml
    usr/share/applications/$watch_id.desktop
    usr/share/metainfo/$watch_id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/xunjitong.1.gz
    usr/share/man/man1/xunjitong-list.1.gz
    usr/share/man/man1/xunjitong-watch.1.gz
    usr/share/man/man1/xunjitong-batch.1.gz
    usr/share/man/man1/xunjitong-demo-site.1.gz
    usr/share/doc/xunjitong/copyright
    usr/lib/x86_64-linux-gnu/xunjitong/xjt_cookie_rules.so
    usr/share/doc/xunjitong/changelog.gz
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

# Debian's own checker: any error or warning fails. The package has no overrides; one added would
# carry its reason in a comment beside it.
if ! lintian_report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    grep -v '^running with root privileges' <<<"$lintian_report" || true
    fail "lintian reports the errors or warnings above"
fi

dpkg-deb -x "$deb" "$work/root"
tree=$work/root/usr
# The homepage and the screenshots are named exactly when the build gives them, never otherwise.
setting() { sed -n "s/^$1:STRING=//p" "$(dirname "$deb")/CMakeCache.txt"; }
homepage=$(setting XJT_HOMEPAGE_URL)
[[ $(field Homepage 2>/dev/null) == "$homepage" ]] ||
    fail "Homepage is \"$(field Homepage)\", the build gives \"$homepage\""
# metainfo_names METAINFO WHAT SETTING: the homepage, and a screenshot exactly when SETTING names one.
metainfo_names() {
    local metainfo=$1 what=$2
    if [[ -n $homepage ]]; then
        grep -qF "<url type=\"homepage\">" "$metainfo" || fail "the $what lacks the homepage"
    else
        if grep -q "<url" "$metainfo"; then fail "the $what names a homepage it has not"; fi
    fi
    if [[ -n $(setting "$3") ]]; then
        grep -q "<screenshot" "$metainfo" || fail "the $what lacks the screenshot"
    else
        if grep -q "<screenshot" "$metainfo"; then fail "the $what names a screenshot"; fi
    fi
}
metainfo_names "$tree/share/metainfo/$id.metainfo.xml" "AppStream data" XJT_SCREENSHOT_URL
metainfo_names "$tree/share/metainfo/$list_id.metainfo.xml" "list window's AppStream data" \
    XJT_LIST_SCREENSHOT_URL
metainfo_names "$tree/share/metainfo/$watch_id.metainfo.xml" "watch's AppStream data" \
    XJT_WATCH_SCREENSHOT_URL
for program in "$tree"/bin/*; do
    file "$program" | grep -q ', stripped' || fail "$program is not stripped"
done
# The programs that look up load the cookie module with their first lookup, from the folder their
# run path names relative to where they are.
for program in xunjitong xunjitong-list xunjitong-batch; do
    runpath=$(readelf -d "$tree/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [[ -f ${runpath/\$ORIGIN/$tree/bin}/xjt_cookie_rules.so ]] ||
        fail "$program's run path \"$runpath\" does not lead to the cookie module"
done
cmp -s "$root/LICENSE" "$tree/share/doc/xunjitong/copyright" || fail "copyright is not the licence"
for app in $id $list_id $watch_id; do
    desktop-file-validate --no-hints "$tree/share/applications/$app.desktop" ||
        fail "desktop entry $app"
    appstreamcli validate --no-net "$tree/share/metainfo/$app.metainfo.xml" ||
        fail "AppStream data $app"
done
# The list window has the program's icon, is named in both languages and opens the lists it reads.
list_entry=$tree/share/applications/$list_id.desktop
entry() { sed -n "s/^$1=//p" "$list_entry"; }
[[ $(entry Icon) == "$id" ]] || fail "the list window's icon is \"$(entry Icon)\", not $id"
[[ $(entry 'Name\[zh_CN\]') == '青石寻机通 · 批量查询' && $(entry Name) == 'Xunjitong lists' ]] ||
    fail "the list window's entry is named \"$(entry Name)\" / \"$(entry 'Name\[zh_CN\]')\""
[[ $(entry MimeType) == "text/plain;text/csv;application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;" ]] ||
    fail "the list window opens \"$(entry MimeType)\""
[[ $(entry Exec) == "xunjitong-list %f" ]] || fail "the list window starts as \"$(entry Exec)\""
# The watch has the program's icon and is named in both languages.
list_entry=$tree/share/applications/$watch_id.desktop
[[ $(entry Icon) == "$id" ]] || fail "the watch's icon is \"$(entry Icon)\", not $id"
[[ $(entry 'Name\[zh_CN\]') == '青石寻机通 · 动态提醒' && $(entry Name) == 'Xunjitong watch' ]] ||
    fail "the watch's entry is named \"$(entry Name)\" / \"$(entry 'Name\[zh_CN\]')\""
# The package brings the SQLite plugin the watch's history needs.
dpkg-deb -f "$deb" Depends | grep -qF libqt6sql6-sqlite || fail "the package does not depend on libqt6sql6-sqlite"

# Each installed program, started by its desktop entry's command (with no file for %f) with the
# package's bin first on PATH, in a virtual X server with no window manager, shows its window.
# shows_window DESKTOP_ENTRY CAPTION
shows_window() {
    local entry=$tree/share/applications/$1.desktop command wm_class
    command=$(sed -n 's/^Exec=//p' "$entry")
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    # A data folder of its own: no run journal of this user's is offered, none is left behind.
    env -u QT_QPA_PLATFORM PATH="$tree/bin:$PATH" XDG_DATA_HOME="$work/data" XJT_TREE="$tree" \
        XJT_COMMAND="${command% %f}" XJT_WM_CLASS="$wm_class" XJT_WINDOW_CAPTION="$2" \
        timeout 120 xvfb-run -a -s "$XJT_SCREEN" bash -c '
            set -euo pipefail
            source "$0"
            $XJT_COMMAND &
            pid=$!
            trap "kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true" EXIT
            window=$(xjt_wait_for_window "$pid" "$XJT_WINDOW_CAPTION")
            echo "the installed $XJT_COMMAND shows its window $window"
            xprop -id "$window" WM_CLASS | grep -qF "\"$XJT_WM_CLASS\"" ||
                { echo "its WM_CLASS does not name $XJT_WM_CLASS"; exit 1; }
            [[ $(readlink "/proc/$pid/exe") == "$XJT_TREE"/bin/* ]] ||
                { echo "the program that started is not the package'"'"'s"; exit 1; }
        ' "$root/tools/lib/x11.sh" || fail "the installed $1 did not show its window"
}
shows_window $id "$XJT_CAPTION"
shows_window $list_id "$XJT_LIST_CAPTION"
shows_window $watch_id "$XJT_WATCH_CAPTION"

if ((failures)); then
    echo "$failures package check(s) failed"
    exit 1
fi
echo "package checks PASS: $(basename "$deb"), $(stat -c %s "$deb") bytes"
