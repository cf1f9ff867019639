#!/usr/bin/env bash
# Start-up to the main window under Wine, against a minimal Qt window deployed the same way:
# both run from a program folder on drive D: (the disc), the disc root as current folder, under a
# private Xvfb server; 11 interleaved runs each, with a warm wineserver. Prints the medians, the
# ratio and the spread (lowest and highest).
#   bench/windows/startup-wine.sh BUILD_DIR DISC_DIR [RUNS]
# DISC_DIR: a disc that `disctool build` made with the Windows program folder windows-x86_64.
set -euo pipefail
build=$(readlink -f "$1")
disc=$(readlink -f "$2")
runs=${3:-11}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
prefix=$build/wine-prefix

[ -f "$disc/windows-x86_64/autorun_hr.exe" ] || {
    echo "startup-wine: $disc has no windows-x86_64/autorun_hr.exe (disctool build --windows-program)" >&2
    exit 1
}
# A copy of the disc's folder, so that the minimal window starts on the same DLLs.
rm -rf "$disc/windows"
cp -a "$disc/windows-x86_64" "$disc/windows"
cp "$build/bin/minimal_window.exe" "$disc/windows/"
"$build/wine-run.sh" --start-server
ln -sfn "$disc" "$prefix/dosdevices/d:"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$disc/windows" "$work"; "$build/wine-run.sh" --stop-server' EXIT
export DISPLAY=$display
sleep 1

# Seconds from the start to the window named $2 being mapped.
one_run() {
    local exe=$1 title=$2 start pid seconds
    start=$(date +%s.%N)
    env -u WINEPATH WINEPREFIX="$prefix" WINEDEBUG=-all LANG=hr_HR.UTF-8 LC_ALL=hr_HR.UTF-8 \
        wine "D:\\windows\\$exe" </dev/null >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.01; done
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    # Gone when three searches in a row find nothing: one search alone can miss a window that
    # is there, when another window vanishes while xdotool looks.
    local misses=0
    while [ "$misses" -lt 3 ]; do
        if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
            misses=0
        else
            misses=$((misses + 1))
        fi
        sleep 0.05
    done
    echo "$seconds"
}

cd "$disc"  # Wine takes the current folder from here: D:\ once mapped
program=() minimal=()
for i in $(seq "$runs"); do
    program+=("$(one_run autorun_hr.exe '^Lumora')")
    minimal+=("$(one_run minimal_window.exe '^Minimal Qt window$')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo " to " hi }'; }
p=$(median "${program[@]}")
m=$(median "${minimal[@]}")
echo "autorun_hr: median $p s ($(range "${program[@]}") s)"
echo "minimal Qt window: median $m s ($(range "${minimal[@]}") s)"
echo "ratio: $(echo "scale=2; $p / $m" | bc)"
