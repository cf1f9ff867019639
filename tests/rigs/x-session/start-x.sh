#!/bin/sh
# Starts a private X session for the tests that drive real windows: Xvfb on a free display
# number with its own authority file, openbox as the window manager, and a task bar along the
# bottom edge that reserves its height, so that the work area is smaller than the screen as on a
# desktop (1024x768 with a 30-pixel bar: work area 0,0 1024x738). Registered with ctest as the
# setup of the fixture "xsession" (stop-x.sh is its cleanup); the tests find the session in STATE:
#   STATE/display      the display name (":N")
#   STATE/Xauthority   the authority file that lets a client in
#   STATE/env          both as DISPLAY=... and XAUTHORITY=... lines, for a shell's `. STATE/env`
#   STATE/log/         what the server, the window manager and the task bar printed
# Usage: start-x.sh STATE TASKBAR [WIDTHxHEIGHT [BAR_HEIGHT]]
#   TASKBAR: the built x_session_taskbar program.
set -eu
export LC_ALL=C  # xprop's output is matched below

state=${1:?usage: start-x.sh STATE TASKBAR [WIDTHxHEIGHT [BAR_HEIGHT]]}
taskbar=${2:?usage: start-x.sh STATE TASKBAR [WIDTHxHEIGHT [BAR_HEIGHT]]}
size=${3:-1024x768}
bar=${4:-30}
here=$(cd "$(dirname "$0")" && pwd)
"$here/stop-x.sh" "$state" 2>/dev/null || true
rm -rf "$state"
mkdir -p "$state/log" "$state/home"
state=$(cd "$state" && pwd)

fail() {
    echo "start-x: $1" >&2
    for log in "$state"/log/*; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    "$here/stop-x.sh" "$state" || true
    exit 1
}

# Polls (every 50 ms, up to 30 s: the machine may be busy) until the command succeeds.
wait_for() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -gt 600 ] && return 1
        sleep 0.05
    done
}

# A display number of our own. Xvfb takes the number's lock file (/tmp/.XN-lock, holding its PID)
# and fails when another server has it; a server in another mount namespace shows only its
# abstract socket, so a number whose socket is listed anywhere is skipped as well.
taken() {
    [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] ||
        grep -q "/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}
lock_pid() { cat "/tmp/.X$1-lock" 2>/dev/null | tr -dc '0-9'; }
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
number=$((100 + $$ % 800))
display=
for _ in $(seq 1 50); do
    number=$((number + 1))
    taken "$number" && continue
    xauth -q -f "$state/Xauthority" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
    setsid Xvfb ":$number" -noreset -screen 0 "${size}x24" -nolisten tcp -auth "$state/Xauthority" \
        < /dev/null > "$state/log/xvfb.log" 2>&1 &
    pid=$!
    # Ours once its lock file names it; gone when another server took the number first.
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$(lock_pid "$number")" != "$pid" ]; do
        tries=$((tries + 1))
        [ $tries -gt 600 ] && break
        sleep 0.05
    done
    if [ "$(lock_pid "$number")" = "$pid" ]; then
        echo "$pid" > "$state/xvfb.pid"
        display=":$number"
        break
    fi
    kill "$pid" 2>/dev/null || true
done
[ -n "$display" ] || fail "found no free display number for Xvfb"
export DISPLAY="$display" XAUTHORITY="$state/Xauthority"
wait_for xdpyinfo || fail "cannot connect to Xvfb on $display"
# A Croatian keyboard (QWERTZ), as the program's users have: xdotool then types every Croatian
# letter from the keymap; a letter missing from it would be typed by remapping a spare key for a
# moment, which races with the client's reading of the new map and loses letters now and then.
setxkbmap -layout hr || fail "setxkbmap could not load the Croatian keyboard"

# The task bar first, so that the window manager finds it mapped when it starts and takes its
# struts then (a window mapped while the window manager is still starting can be missed).
setsid "$taskbar" "$bar" < /dev/null > "$state/log/taskbar.log" 2>&1 &
echo $! > "$state/taskbar.pid"
wait_for sh -c 'xwininfo -name "e2e task bar" | grep -q IsViewable' || fail "the task bar did not come up"

# openbox with settings of ours, away from the caller's home.
cat > "$state/openbox.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <desktops><number>1</number></desktops>
</openbox_config>
XML
HOME="$state/home" XDG_CONFIG_HOME="$state/home/.config" XDG_CACHE_HOME="$state/home/.cache" \
    XDG_DATA_HOME="$state/home/.local/share" \
    setsid openbox --sm-disable --config-file "$state/openbox.xml" \
    < /dev/null > "$state/log/openbox.log" 2>&1 &
echo $! > "$state/openbox.pid"
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not take over the screen"

width=${size%x*}
height=${size#*x}
workarea="0, 0, $width, $((height - bar))"
wait_for sh -c "xprop -root _NET_WORKAREA | grep -q '= $workarea\$'" ||
    fail "the work area did not shrink to $workarea ($(xprop -root _NET_WORKAREA 2>&1); task bar \
$(kill -0 "$(cat "$state/taskbar.pid")" 2>/dev/null && echo running || echo gone); top-level windows:
$(xwininfo -root -children 2>&1 | tail -n +6))"

printf '%s\n' "$display" > "$state/display"
printf 'DISPLAY=%s\nXAUTHORITY=%s\n' "$display" "$state/Xauthority" > "$state/env"
echo "start-x: display $display, screen $size, work area $workarea"
