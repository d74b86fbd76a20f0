# The scene a README picture of a program is taken in; sourced first thing by the script that
# takes it, whose first argument names the build folder (default build): sets root (the checkout)
# and build, runs the script again in a virtual X server, starts the window manager when one is
# installed and the demo site, and makes a work folder, work, that goes with them when the script
# ends.
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build}")

source "$root/tools/lib/x11.sh"
xjt_in_xvfb "$0" "$build"

work=$(mktemp -d)
xjt_clean_up_on_exit "$work"
xjt_start_window_manager if-installed
xjt_start_site "$build/tools/demosite/xunjitong-demo-site"
