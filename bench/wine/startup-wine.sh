#!/usr/bin/env bash
# Start-up to the main window under Wine, against a minimal Qt window deployed the same way:
# both run from a program folder on drive D: (the disc, a CD-ROM drive), the disc root as
# current folder, in a private X session (tests/rigs/x-session: a free display, openbox, a task
# bar) of 1366 x 768, with a warm wineserver of a prefix of the benchmark's own; 11 interleaved
# runs each, at 100 % and at 150 % (LogPixels 96 and 144). Prints the medians, the ratio and the
# spread (lowest and highest) of each scale. Given another build and its disc (an earlier
# program, say), their program and minimal window run in the same rounds from a folder of their
# own on the same drive, and the ratios against them are printed too.
#   bench/wine/startup-wine.sh BUILD_DIR DISC_DIR [RUNS [OTHER_BUILD_DIR OTHER_DISC_DIR]]
# BUILD_DIR: the windows build; its host build (AUTORUN_HOST_BUILD) gives the task bar.
# DISC_DIR: a disc that `disctool build` made with the Windows program folder windows-x86_64.
set -euo pipefail
build=$(readlink -f "$1")
disc=$(readlink -f "$2")
runs=${3:-11}
other_build=${4:+$(readlink -f "$4")}
other_disc=${5:+$(readlink -f "$5")}
here=$(cd "$(dirname "$0")" && pwd)
rigs=$here/../../tests/rigs
work=$(mktemp -d)
prefix=$build/wine-prefix-bench

[ -f "$disc/windows-x86_64/autorun_hr.exe" ] || {
    echo "startup-wine: $disc has no windows-x86_64/autorun_hr.exe (disctool build --windows-program)" >&2
    exit 1
}
host=$(sed -n 's/^AUTORUN_HOST_BUILD:PATH=//p' "$build/CMakeCache.txt")
taskbar=$host/bin/x_session_taskbar
[ -x "$taskbar" ] || {
    echo "startup-wine: no task bar of the X session at $taskbar (build the host build first)" >&2
    exit 1
}

# The program's wine environment, as the end-to-end tests have it.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=hr_HR.UTF-8 \
    LC_ALL=hr_HR.UTF-8 FREETYPE_PROPERTIES=truetype:interpreter-version=35
unset WINEPATH

# A copy of the disc's folder, so that the minimal window starts as the program does (on the
# same DLLs, where there are any); the other build's beside it.
rm -rf "$disc/windows" "$disc/windows-other"
cp -a "$disc/windows-x86_64" "$disc/windows"
cp "$build/bin/minimal_window.exe" "$disc/windows/"
if [ -n "$other_disc" ]; then
    cp -a "$other_disc/windows-x86_64" "$disc/windows-other"
    cp "$other_build/bin/minimal_window.exe" "$disc/windows-other/"
fi
cleanup() {
    wineserver -k 2>/dev/null || true
    "$rigs/x-session/stop-x.sh" "$work/x"
    rm -rf "$disc/windows" "$disc/windows-other" "$work"
}
trap cleanup EXIT

"$rigs/x-session/start-x.sh" "$work/x" "$taskbar" 1366x768 40 >/dev/null
# shellcheck disable=SC1091
. "$work/x/env"
export DISPLAY XAUTHORITY
wineserver -k 2>/dev/null || true
"$rigs/wine-prefix/make-prefix.sh" "$prefix" "$disc"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

# Whether a visible window has exactly the caption $1.
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Seconds from the start of D:\$1 to the window named $2 being mapped.
one_run() {
    local exe=$1 title=$2 start pid seconds
    start=$(date +%s.%N)
    wine "D:\\$exe" </dev/null >/dev/null 2>&1 &
    pid=$!
    until shown "$title"; do sleep 0.01; done
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    # Gone when three searches in a row find nothing: one search alone can miss a window that
    # is there, when another window vanishes while xdotool looks.
    local misses=0
    while [ "$misses" -lt 3 ]; do
        if shown "$title"; then
            misses=0
        else
            misses=$((misses + 1))
        fi
        sleep 0.05
    done
    echo "$seconds"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo " to " hi }'; }

cd "$disc"  # Wine takes the current folder from here: D:\ once mapped
for scale in 96:100 144:150; do
    log_pixels=${scale%:*}
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$log_pixels" /f \
        </dev/null >/dev/null 2>&1
    program=() minimal=() other_program=() other_minimal=()
    for _ in $(seq "$runs"); do
        # The main window's caption exactly: not the error box "Lumora Autorun Application".
        program+=("$(one_run 'windows\autorun_hr.exe' 'Lumora')")
        minimal+=("$(one_run 'windows\minimal_window.exe' 'Minimal Qt window')")
        if [ -n "$other_disc" ]; then
            other_program+=("$(one_run 'windows-other\autorun_hr.exe' 'Lumora')")
            other_minimal+=("$(one_run 'windows-other\minimal_window.exe' 'Minimal Qt window')")
        fi
    done
    p=$(median "${program[@]}")
    m=$(median "${minimal[@]}")
    echo "at ${scale#*:} % (LogPixels $log_pixels):"
    echo "  autorun_hr: median $p s ($(range "${program[@]}") s)"
    echo "  minimal Qt window: median $m s ($(range "${minimal[@]}") s)"
    echo "  ratio: $(echo "scale=2; $p / $m" | bc)"
    if [ -n "$other_disc" ]; then
        op=$(median "${other_program[@]}")
        om=$(median "${other_minimal[@]}")
        echo "  the other build's autorun_hr: median $op s ($(range "${other_program[@]}") s)"
        echo "  the other build's minimal Qt window: median $om s ($(range "${other_minimal[@]}") s)"
        echo "  its ratio: $(echo "scale=2; $op / $om" | bc)"
        echo "  autorun_hr against the other build's: $(echo "scale=2; $p / $op" | bc)"
        echo "  minimal Qt window against the other build's: $(echo "scale=2; $m / $om" | bc)"
    fi
done
