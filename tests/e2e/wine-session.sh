#!/usr/bin/env bash
# The Wine side of the end-to-end session: a prefix of its own (the other Windows tests' prefix
# runs offscreen, and Wine's desktop process keeps the display it started with), its wineserver
# kept running, under the Croatian locale, in the X session that start-x.sh started.
#   wine-session.sh start X_STATE PREFIX
#   wine-session.sh stop X_STATE PREFIX
set -euo pipefail
action=${1:?usage: wine-session.sh start|stop X_STATE PREFIX}
state=${2:?usage: wine-session.sh start|stop X_STATE PREFIX}
export WINEPREFIX=${3:?usage: wine-session.sh start|stop X_STATE PREFIX}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=hr_HR.UTF-8 LC_ALL=hr_HR.UTF-8
unset WINEPATH
# shellcheck disable=SC1091
. "$state/env"
export DISPLAY XAUTHORITY
case "$action" in
    start)
        wineserver -k 2>/dev/null || true
        [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; } </dev/null >/dev/null 2>&1
        # The fonts every Windows has and Wine ships its own faces of (Marlett, which draws the
        # caption buttons, Tahoma, MS Sans Serif): a fresh prefix's Fonts folder is empty, and
        # Wine then draws the close box as the letter "r".
        fonts="$WINEPREFIX/drive_c/windows/Fonts"
        mkdir -p "$fonts"
        cp -n /usr/share/wine/fonts/*.ttf "$fonts"/ 2>/dev/null || true
        # Pages open as on a machine with a browser: Wine's own set-up has the file type
        # htmlfile (its winebrowser, which hands the file to xdg-open), but no .html that names it.
        # Written before the lasting server starts, whose registry reaches the disc only now and
        # then: the prefix's files hold the association from the start.
        for extension in .html .htm; do
            wine reg add "HKCR\\$extension" /ve /d htmlfile /f </dev/null >/dev/null 2>&1
        done
        wineserver -w
        wineserver -p </dev/null >/dev/null 2>&1
        wine wineboot </dev/null >/dev/null 2>&1
        ;;
    stop) exec wineserver -k ;;
esac
