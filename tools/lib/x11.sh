# Helpers for scripts that run xunjitong's real window in an X server; source this file.

XJT_CAPTION='青石寻机通 V1  苹果手机信息查询,提供专业找回被偷被盗被抢手机服务'
# The list window's (xunjitong-list) caption when it opens.
XJT_LIST_CAPTION='青石寻机通 · 批量查询'
# The watch's (xunjitong-watch).
XJT_WATCH_CAPTION='青石寻机通 · 动态提醒'
XJT_SCREEN='-screen 0 1024x768x24'

# Runs a command in a virtual X server of its own.
xjt_xvfb() {
    xvfb-run -a -s "$XJT_SCREEN" "$@"
}

# Runs the calling script again inside a virtual X server, unless it already runs in one:
#   xjt_in_xvfb "$0" "$@"
xjt_in_xvfb() {
    if [[ ${XJT_INSIDE_XVFB:-} != 1 ]]; then
        XJT_INSIDE_XVFB=1 exec xvfb-run -a -s "$XJT_SCREEN" bash "$@"
    fi
}

# Prints the id of the first mapped window captioned $2 ($XJT_CAPTION when not given) once there
# is one (a program may hold unmapped windows of the same caption, as Wine's dialogs do); fails
# when process $1 ends first or no such window shows within 20 seconds.
xjt_wait_for_window() {
    local pid=$1 caption=${2:-$XJT_CAPTION} window
    for _ in $(seq 200); do
        # xwininfo prints a caption outside ASCII only in a UTF-8 locale (a bare system has none set).
        for window in $(LC_ALL=C.UTF-8 xwininfo -root -tree | grep -F "\"$caption\"" | awk '{print $1}' || true); do
            if xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
                echo "$window"
                return 0
            fi
        done
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before showing its window" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "no window captioned \"$caption\" appeared" >&2
    return 1
}

# Prints "x y width height" of window $1, in root coordinates.
xjt_window_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 }
        /Height:/ { h = $2 }
        END { print x, y, w, h }'
}

# Ends the script with 77 (a skipped test) unless every tool named is installed.
xjt_require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (tools/setup.sh installs it)"
            exit 77
        fi
    done
}

# What xjt_start started, ended by xjt_end_started.
XJT_STARTED=()

# Starts a command in the background; the id is the last of XJT_STARTED.
xjt_start() {
    "$@" &
    XJT_STARTED+=($!)
}

# True once process $1 has ended (a child not yet waited for counts as ended).
xjt_has_ended() {
    local state
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null) || return 0
    [[ -z $state || $state == Z* ]]
}

# Ends what xjt_start started: asked to end, then killed when it has not within 5 seconds.
xjt_end_started() {
    local pid
    for pid in "${XJT_STARTED[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${XJT_STARTED[@]}"; do
        for _ in $(seq 50); do
            xjt_has_ended "$pid" && break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

# When the script ends, however it ends: what xjt_start started ends, and the folders named go.
xjt_clean_up_on_exit() {
    XJT_LEFT_FOLDERS=("$@")
    trap 'xjt_end_started; rm -rf "${XJT_LEFT_FOLDERS[@]}"' EXIT
}

# Starts a site (a program whose first line names its address, http://HOST:PORT/...) and sets
# XJT_SITE_SAYS to that line once the address takes a connection; fails when it names none within
# 10 seconds, or its address takes none within about 10 more.
xjt_start_site() {
    coproc XJT_SITE { exec "$@"; }
    XJT_STARTED+=("$XJT_SITE_PID")
    read -r -t 10 XJT_SITE_SAYS <&"${XJT_SITE[0]}" ||
        { echo "FAIL: the site did not start"; exit 1; }
    local address
    address=$(grep -o 'http://[^/ ]*' <<<"$XJT_SITE_SAYS" | head -n 1) || true
    address=${address#http://}
    [[ $address == *:* ]] || { echo "FAIL: the site named no address: $XJT_SITE_SAYS"; exit 1; }
    for _ in $(seq 100); do
        timeout 1 bash -c 'exec 3<>"/dev/tcp/$1/$2"' _ "${address%:*}" "${address##*:}" \
            2>/dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: the site at $address took no connection"
    exit 1
}

# Starts the window manager (openbox), which frames the windows that map from then on, and waits
# at most 5 seconds for it to take the screen. Sets XJT_FRAME to import's option that photographs
# a window with its frame; without openbox, when $1 is "if-installed", the windows go unframed.
XJT_FRAME=()
xjt_start_window_manager() {
    if [[ ${1:-} == if-installed ]] && ! command -v openbox >/dev/null; then
        return 0
    fi
    xjt_start openbox >/dev/null 2>&1
    XJT_FRAME=(-frame)
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "the window manager did not take the screen within 5 seconds" >&2
}

# Gives window $1 the keyboard: activated through the window manager, or focused without one.
xjt_activate() {
    timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null ||
        timeout 10 xdotool windowfocus --sync "$1"
}
