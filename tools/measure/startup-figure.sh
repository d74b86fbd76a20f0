#!/usr/bin/env bash
# The start-up figure: time until the main window has painted, and peak memory, of xunjitong
# against a bare Qt Widgets program whose window of the same size shows the same introduction
# text in the same font, side by side in one virtual X server. For context it also measures that
# window empty. Every measured program ends right after its first paint (see tools/startup/). The
# programs run in turn, one run each round, so that a change in the machine's load falls on all
# of them alike; each run gives its time, its CPU time and its peak resident memory. On a busy
# machine the times wander; the instructions each program runs (one run under callgrind each)
# repeat whatever the load.
# usage: tools/measure/startup-figure.sh [BUILD_DIR]   (default: build; RUNS=60, WARMUP=5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/x11.sh"
build=${1:-$root/build}

if [[ ${XJT_INSIDE_XVFB:-} != 1 ]]; then
    [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target xunjitong-startup-probe bare-window bare-window-text
fi
xjt_in_xvfb "$0" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work # keeps Qt's runtime-directory warning out of the figures
# Without a session bus, Qt's D-Bus thread would try to auto-launch one and hold up the exit of
# both programs by a few hundred milliseconds; a bus address that fails at once keeps that
# waiting, which is no part of either start-up, out of the figures.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

python3 - "$build/tools/startup" "${RUNS:-60}" "${WARMUP:-5}" <<'PY'
import os, re, statistics, subprocess, sys, time

folder, runs, warmup = sys.argv[1], max(2, int(sys.argv[2])), int(sys.argv[3])
programs = ["bare-window", "bare-window-text", "xunjitong-startup-probe"]


def run(program):
    """One run: (seconds until the program ended, its CPU seconds, its peak resident KiB)."""
    start = time.perf_counter()
    child = subprocess.Popen([os.path.join(folder, program)], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{program} ended with {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


for _ in range(warmup):
    for program in programs:
        run(program)
samples = {program: [] for program in programs}
for _ in range(runs):
    for program in programs:
        samples[program].append(run(program))


def figure(program, what, quantile):
    """The median or the 90th percentile of one measure over the program's runs."""
    deciles = statistics.quantiles([sample[what] for sample in samples[program]], n=10)
    return deciles[4 if quantile == "median" else 8]


print(f"== {runs} runs each, in turn, after {warmup} rounds of warm-up")
print(f"{'':24} {'time median / p90':>20} {'CPU median / p90':>20} {'peak memory median / p90':>28}")
for program in programs:
    print(f"{program:24} "
          f"{figure(program, 0, 'median') * 1000:8.1f} / {figure(program, 0, 'p90') * 1000:5.1f} ms "
          f"{figure(program, 1, 'median') * 1000:8.1f} / {figure(program, 1, 'p90') * 1000:5.1f} ms "
          f"{figure(program, 2, 'median') / 1024:14.1f} / {figure(program, 2, 'p90') / 1024:5.1f} MiB")



def instructions(program):
    """The instructions the program runs, counted by callgrind."""
    counted = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                              os.path.join(folder, program)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", counted.stderr).group(1))


counts = {program: instructions(program) for program in programs}
print()
print("== instructions until the window has painted (callgrind)")
for program in programs:
    print(f"{program:24} {counts[program] / 1e6:8.1f} M")

tool = "xunjitong-startup-probe"
for base, note in [("bare-window-text", "the goal: at most 1.1x"), ("bare-window", "context")]:
    print()
    print(f"== xunjitong against {base} ({note})")
    for what, name in [(0, "time to window"), (1, "CPU time"), (2, "peak memory")]:
        ratios = [figure(tool, what, q) / figure(base, what, q) for q in ("median", "p90")]
        print(f"{name + ':':16} {ratios[0]:.2f}x at the median, {ratios[1]:.2f}x at the 90th percentile")
    print(f"{'instructions:':16} {counts[tool] / counts[base]:.2f}x")
PY
