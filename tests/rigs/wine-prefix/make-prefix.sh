#!/usr/bin/env bash
# Makes a Wine prefix in which the Windows program meets what it meets on a Windows machine, or
# brings an older one up to it:
#   - the faces every Windows has: Wine's own Tahoma, MS Sans Serif and Marlett (which draws the
#     caption buttons; without it Wine draws the close box as the letter "r") in the Fonts
#     folder, and Arial and Times New Roman as their metric-compatible Liberation faces under
#     those names (a fresh prefix's Fonts folder is empty, and Wine has neither face);
#   - drive D: is a CD-ROM drive, as a disc is (the tests point it at their disc folder);
#   - pages open as on a machine with a browser: Wine's set-up has the file type htmlfile (its
#     winebrowser, which hands the file to xdg-open), but no .html or .htm that names it;
#   - the display at 100 % (LogPixels 96), which a test may change.
# Whatever runs a program in it sets FREETYPE_PROPERTIES=truetype:interpreter-version=35: the
# faces' hints are then carried out in full, as Windows' own rasteriser does; with FreeType's
# newer interpreter, the stem of a small "I" of Arial's metric-compatible face vanished in Wine's
# unsmoothed text ("Instaliraj" showed as "nstaliraj").
# Run it while no wineserver serves the prefix: it waits until the server that it starts has
# written the changes into the prefix's files. A prefix that has them is left alone.
#   make-prefix.sh PREFIX [DISC]   DISC: the folder that D: shows (none by default)
set -euo pipefail
export WINEPREFIX=${1:?usage: make-prefix.sh PREFIX [DISC]}
disc=${2:-}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=hr_HR.UTF-8 LC_ALL=hr_HR.UTF-8
export FREETYPE_PROPERTIES=truetype:interpreter-version=35
unset WINEPATH
here=$(cd "$(dirname "$0")" && pwd)
marker=$WINEPREFIX/.windows-like

# A new prefix is made beside its place and moved there once Wine has finished it: a making that
# is cut short (a test's time limit on a loaded machine) leaves no half prefix that later runs
# would take for a whole one ("could not load kernel32.dll").
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    final=$WINEPREFIX
    rm -rf "$final".making-*
    export WINEPREFIX=$final.making-$$
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
    rm -rf "$final"
    mv "$WINEPREFIX" "$final"
    export WINEPREFIX=$final
fi
if [ -n "$disc" ]; then
    ln -sfn "$disc" "$WINEPREFIX/dosdevices/d:"
fi
if [ ! -f "$marker" ] || [ "$here/windows-like.reg" -nt "$marker" ]; then
    fonts=$WINEPREFIX/drive_c/windows/Fonts
    mkdir -p "$fonts"
    cp -n /usr/share/wine/fonts/*.ttf "$fonts"/ 2>/dev/null || true
    wine reg import "$(winepath -w "$here/windows-like.reg")" </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$marker"
fi
