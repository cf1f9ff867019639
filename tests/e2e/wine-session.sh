#!/usr/bin/env bash
# The Wine side of the end-to-end session: a prefix of its own, as a Windows machine has it
# (tests/rigs/wine-prefix; the other Windows tests' prefix runs offscreen, and Wine's desktop
# process keeps the display it started with), its wineserver kept running, under the Croatian
# locale, in the X session that start-x.sh started. DISC is the folder that drive D: shows when
# the session starts: Wine learns a drive's type from the registry only for the drives that are
# there when its session starts, so a D: mapped only later would be a fixed disk (the tests may
# point D: at another folder afterwards; it stays a CD-ROM drive).
#   wine-session.sh start X_STATE PREFIX DISC
#   wine-session.sh stop X_STATE PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=${1:?usage: wine-session.sh start|stop X_STATE PREFIX}
state=${2:?usage: wine-session.sh start|stop X_STATE PREFIX}
export WINEPREFIX=${3:?usage: wine-session.sh start|stop X_STATE PREFIX}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=hr_HR.UTF-8 LC_ALL=hr_HR.UTF-8
# Hints carried out as Windows does (tests/rigs/wine-prefix/make-prefix.sh).
export FREETYPE_PROPERTIES=truetype:interpreter-version=35
unset WINEPATH
# shellcheck disable=SC1091
. "$state/env"
export DISPLAY XAUTHORITY
case "$action" in
    start)
        wineserver -k 2>/dev/null || true
        "$here/../rigs/wine-prefix/make-prefix.sh" "$WINEPREFIX" "${4:?the disc of drive D:}"
        wineserver -p </dev/null >/dev/null 2>&1
        wine wineboot </dev/null >/dev/null 2>&1
        ;;
    stop) exec wineserver -k ;;
esac
