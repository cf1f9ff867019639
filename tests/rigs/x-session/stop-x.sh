#!/bin/sh
# Ends the X session that start-x.sh started for STATE: the task bar, the window manager and the
# server, each by the PID it recorded. Usage: stop-x.sh STATE
set -u
state=${1:?usage: stop-x.sh STATE}

# Still running: neither gone nor a zombie waiting for its new parent to reap it.
running() {
    [ -r "/proc/$1/stat" ] && ! sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | grep -q '^Z'
}

for name in taskbar openbox xvfb; do
    pidfile="$state/$name.pid"
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    if kill "$pid" 2>/dev/null; then
        tries=0
        while running "$pid" && [ $tries -lt 50 ]; do
            tries=$((tries + 1))
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
done
exit 0
