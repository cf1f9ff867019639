#!/bin/sh
# Runs the program with its accessibility on, in a D-Bus session of its own with at-spi2-core's
# bus, and prints what a screen reader finds (atspi-tree.py): the main and progress windows at
# the start, then the full-text result window of QUERY, typed with the keyboard; with SHOT, a
# screenshot of that window into the file SHOT (ImageMagick's import). Ends the program. Run from
# the disc root, inside the X session of the tests.
# Usage: atspi-session.sh PROGRAM QUERY [SHOT]
set -eu
program=${1:?usage: atspi-session.sh PROGRAM QUERY [SHOT]}
query=${2:?usage: atspi-session.sh PROGRAM QUERY [SHOT]}
shot=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "atspi-session: no $launcher (at-spi2-core)" >&2; exit 2; }

dbus-run-session -- sh -c '
    launcher=$1 program=$2 query=$3 here=$4 shot=$5
    "$launcher" --launch-immediately >/dev/null 2>&1 &
    bus=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
    pid=$!
    trap "kill $pid $bus 2>/dev/null || true" EXIT
    app="Lumora Autorun Application"
    "$here/atspi-tree.py" "$app" Lumora 30
    # Tab from the close button to the full-text field, the query, Enter.
    xdotool key --clearmodifiers Tab
    xdotool type --clearmodifiers --delay 30 -- "$query"
    xdotool key --clearmodifiers Return
    "$here/atspi-tree.py" "$app" "Rezultat potrage" 30 | grep "^Rezultat potrage	"
    if [ -n "$shot" ]; then
        window=$(xdotool search --onlyvisible --name "^Rezultat potrage\$" | head -n 1)
        timeout 20 import -window "$window" "$shot"
    fi
' atspi-session "$launcher" "$program" "$query" "$here" "$shot" 2>&1 | grep -v "Failed to set fd limit"
