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
