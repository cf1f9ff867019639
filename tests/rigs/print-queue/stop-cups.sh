#!/bin/sh
# Stops the scheduler that start-cups.sh started for STATE, by its PID, and removes the queue's
# cups-pdf settings from /etc/cups and the scheduler's folder under /tmp. Usage: stop-cups.sh STATE
set -u
state=${1:?usage: stop-cups.sh STATE}
[ -f "$state/queue" ] && rm -f "/etc/cups/cups-pdf-$(cat "$state/queue").conf"
if [ -f "$state/cupsd.pid" ]; then
    pid=$(cat "$state/cupsd.pid")
    if kill "$pid" 2>/dev/null; then
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$state/cupsd.pid"
fi
if [ -f "$state/run" ]; then
    run=$(cat "$state/run")
    case "$run" in
        /tmp/autorun-cups.*) rm -rf "$run" ;;
    esac
    rm -f "$state/run"
fi
exit 0
