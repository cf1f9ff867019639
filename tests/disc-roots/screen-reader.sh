#!/bin/sh
# A screen reader finds the windows of the disc's program, started through its autorun.sh: Qt
# inside the program loads the folder's libdbus when the session's accessibility bus asks for
# it. Prints the tree (tests/e2e/atspi-session.sh) and fails on a line missing from it.
#   usage: screen-reader.sh DISC    (in the X session of the tests)
set -eu
disc=${1:?usage: screen-reader.sh DISC}
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "screen-reader: at-spi2-core is not installed" >&2
    exit 1
fi
# The tests' X session (tests/rigs/x-session), as its state folder names it.
if [ -n "${E2E_X_STATE:-}" ]; then
    DISPLAY=$(cat "$E2E_X_STATE/display")
    XAUTHORITY=$E2E_X_STATE/Xauthority
    export DISPLAY XAUTHORITY
fi
tree=$(cd "$disc" && "$here/../e2e/atspi-session.sh" ./autorun.sh svjetlo || true)
printf '%s\n' "$tree"
status=0
for line in "Lumora	frame	Lumora	" "Lumora	push button	Zatvoriti	" \
            "Lumora	text	Traženje cijelog teksta:	" "Provjeri CD	progress bar	Provjeri CD	" \
            "Rezultat potrage	dialog	Rezultat potrage	"; do
    if ! printf '%s\n' "$tree" | grep -qF "$line"; then
        echo "screen-reader: missing: $line" >&2
        status=1
    fi
done
exit $status
