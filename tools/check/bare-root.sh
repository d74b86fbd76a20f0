#!/usr/bin/env bash
# Checks the set-up where nothing else is installed: in a minimal Debian 12 root (debootstrap
# --variant=minbase), with a copy of the checkout's files, it runs `tools/setup.sh run` and then
# configures and builds the program as tools/run.sh does, then `tools/setup.sh test` and configures
# every preset that tools/test.sh configures. A package that setup.sh misses fails the check with
# the line that names what is missing.
#
# The minimal root is made once and kept in ~/.cache/xunjitong/bare-root (made again when it is
# older than three weeks or broken); each run works in a copy of it, removed at the end. Packages
# are downloaded into the machine's own apt cache, shared with the root, and the package lists are
# kept beside the root, so that a second run downloads nothing. The root is mounted and run in a
# mount and process namespace of its own: whatever it mounts or starts ends with the check, also
# when the check fails or is killed.
# usage: tools/check/bare-root.sh              the check (as root; through sudo otherwise)
#        tools/check/bare-root.sh COMMAND...   COMMAND instead, in the checkout's copy in such a root,
#                                              e.g. bash tools/test.sh
set -euo pipefail
checkout=$(cd "$(dirname "$0")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/xunjitong/bare-root
if [[ $(id -u) != 0 ]]; then
    exec sudo XDG_CACHE_HOME="$(dirname "$(dirname "$cache")")" bash "$0" "$@"
fi
source "$checkout/tools/lib/stages.sh"
export LC_ALL=C

suite=bookworm
base=$cache/$suite
max_age_days=21
apt_archives=/var/cache/apt/archives

# The Debian archives the machine's apt uses for Debian 12, as "URI SUITE" lines: the root gets
# the same mirror (and security archive) as the machine.
host_archives() {
    local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
    local sources=(/etc/apt/sources.list.d/*.sources)
    {
        cat "${lists[@]}" 2>/dev/null |
            sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\).*/\2 \3/p'
        # deb822 files: one stanza per paragraph, each URI with each suite.
        cat "${sources[@]}" 2>/dev/null | awk '
            BEGIN { RS = ""; FS = "\n" }
            {
                types = ""; uris = ""; suites = ""; enabled = "yes"
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^#/ || index($i, ":") == 0) continue
                    key = tolower(substr($i, 1, index($i, ":") - 1))
                    value = substr($i, index($i, ":") + 1)
                    if (key == "types") types = value
                    else if (key == "uris") uris = value
                    else if (key == "suites") suites = value
                    else if (key == "enabled") enabled = tolower(value)
                }
                if (types !~ /(^|[ \t])deb([ \t]|$)/ || enabled ~ /no/) next
                n = split(uris, u, " "); m = split(suites, s, " ")
                for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b]
            }'
    } | awk -v suite=$suite '$2 == suite || $2 == suite "-updates" || $2 == suite "-security"' |
        sort -u
}
archives=$(host_archives)
mirror=$(awk -v suite=$suite '$2 == suite { print $1; exit }' <<<"$archives")
if [[ -z $mirror ]]; then
    mirror=http://deb.debian.org/debian
    archives="$mirror $suite
$mirror $suite-updates
http://deb.debian.org/debian-security $suite-security"
fi

# The minimal root, made again when it is old or does not run. A root only half made never gets
# its stamp, and so is made again too.
base_usable() {
    [[ -f $base.made && -z $(find "$base.made" -mtime +$max_age_days) ]] &&
        chroot "$base" /usr/bin/apt-get --version >/dev/null 2>&1
}
make_base() {
    rm -rf --one-file-system "$base" "$base.new" "$base.made"
    echo "making a minimal Debian 12 root from $mirror"
    debootstrap --variant=minbase --cache-dir="$apt_archives" $suite "$base.new" "$mirror" \
        >"$cache/debootstrap.log" 2>&1 ||
        { tail -n 20 "$cache/debootstrap.log"; echo "debootstrap failed: $cache/debootstrap.log"; return 1; }
    mv "$base.new" "$base"
    touch "$base.made"
}

# Runs the steps in the copy; this part runs inside the namespace that unshare made.
inside() {
    root=$1
    trap 'umount "$root/dev/ptmx" "$root/dev/pts" "$root/proc" "$root/var/cache/apt/archives" "$root/var/lib/apt/lists" 2>/dev/null || true' EXIT
    mount -t proc proc "$root/proc"
    # Terminals of its own, for dpkg's log.
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    mount --bind "$apt_archives" "$root/var/cache/apt/archives"
    mount --bind "$cache/apt-lists" "$root/var/lib/apt/lists"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    awk '{ print "deb", $1, $2, "main" }' <<<"$archives" >"$root/etc/apt/sources.list"
    # The packages' services are not started, as in any chroot.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    # Apt holds the package cache while it installs, and fails at once where another apt holds it:
    # the runs of this check take turns through this lock, which the steps take (descriptor 8).
    exec 8>"$cache/apt.lock"
    # A fresh shell's environment, as a new user's would be; the build's parallelism is passed on.
    shift
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
        /bin/bash -c 'set -euo pipefail; cd /root/xunjitong; "$@"' bash "$@"
}
# What the check runs in the root.
check_steps='
    set -euo pipefail
    step() { echo "== bare root: $*"; "$@"; }
    installing() {
        flock -n 8 || { echo "waiting for the installs of another bare root check"; flock 8; }
        step "$@"
        flock -u 8
    }
    installing bash tools/setup.sh run
    # As tools/run.sh does in a fresh checkout.
    step cmake --preset run
    step cmake --build build --target xunjitong xunjitong-demo-site
    installing bash tools/setup.sh test
    for preset in default asan fuzz; do
        step cmake --preset $preset
    done
    # What the steps made, so that a step that failed unseen cannot pass.
    test -x build/app/xunjitong -a -x build/tools/demosite/xunjitong-demo-site
    for dir in build build-asan build-fuzz; do
        test -f $dir/build.ninja || { echo "$dir was not configured"; exit 1; }
    done
    echo "== bare root: done"
'
if [[ ${1:-} == --inside ]]; then
    shift
    inside "$@"
    exit
fi
command=(bash -c "$check_steps")
(($#)) && command=("$@")

for tool in debootstrap unshare chroot git; do
    command -v $tool >/dev/null || { echo "bare root check: $tool is missing (tools/setup.sh test)"; exit 1; }
done
mkdir -p "$cache/apt-lists"

# Copies of runs that were killed outright are removed; the minimal root is made by one run at a
# time.
for old in "$cache"/run.*; do
    [[ -d $old ]] || continue
    if ! kill -0 "$(cat "$old/pid" 2>/dev/null || echo 0)" 2>/dev/null; then
        rm -rf --one-file-system "$old"
    fi
done
work=$(mktemp -d "$cache/run.XXXXXX")
echo $$ >"$work/pid"
namespace=""
# Ends what runs in the root and removes the copy. Killing unshare kills the namespace's first
# process, and with it every process in the namespace, and its mounts go with the last of them.
end_run() {
    if [[ -n $namespace ]]; then
        kill -KILL "$namespace" 2>/dev/null || true
        wait "$namespace" 2>/dev/null || true
    fi
    local waited
    for ((waited = 0; waited < 30; waited++)); do
        # shellcheck disable=SC2010
        ls -l /proc/[0-9]*/root 2>/dev/null | grep -qF " -> $work/" || break
        sleep 1
    done
    # The mounts live in the namespace only; should one show here, the copy is left alone.
    if grep -qF " $work/" /proc/self/mountinfo; then
        echo "bare root check: $work is still mounted, not removed" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap end_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

stage "minimal root"
(
    flock 9
    base_usable || make_base
    cp -a "$base" "$work/root"
) 9>"$cache/lock"
# The files git tracks or would track, as they are in the work tree, no build folders: as a clone,
# a repository of one commit, for the scripts that ask git for the project's files.
copy=$work/root/root/xunjitong
mkdir -p "$copy"
(cd "$checkout" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -r sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$copy"
git -C "$copy" init -q
git -C "$copy" add -A
git -C "$copy" -c user.name=xunjitong -c user.email=bare-root@localhost commit -qm "the checkout"

stage "set-up, build and configure in the root"
log=$work/log
status=0
# In the background, so that a signal to this script is handled at once, not when it ends; its
# output is shown as it comes, and all of it before the verdict.
unshare --mount --pid --fork --kill-child bash "$0" --inside "$work/root" "${command[@]}" \
    >"$log" 2>&1 &
namespace=$!
tail -n +1 -f --pid="$namespace" "$log" &
shown=$!
wait "$namespace" || status=$?
namespace=""
wait "$shown" || true
if (($#)); then
    stages_report
    exit $status
fi
if ((status)); then
    failed=$(grep '^== bare root: ' "$log" | tail -n 1)
    echo
    echo "bare root check FAILED at: ${failed#== bare root: }"
    # The first CMake error names what is missing; else the first compiler or apt error.
    if grep -q '^CMake Error' "$log"; then
        awk '/^CMake Error/ { p = 1 } p && /^$/ && ++blank == 2 { exit } p' "$log" | head -n 20
    else
        grep -m 3 -E 'error:|^E: ' "$log" || tail -n 20 "$log"
    fi
    exit 1
fi
stages_report
echo "bare root check PASS: tools/setup.sh installs everything the build and the presets need"
