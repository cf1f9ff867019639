#!/usr/bin/env bash
# Makes a finished disc tree OUT from a content folder SOURCE (as demo/make-demo-source.sh
# writes it) with `disctool build`: the copy of the tree, the revelation archive Lumora/data.zip,
# the search data, the program's folder (the program, its libraries, plugins and fonts) and its
# launchers, the Windows program's folder when the windows preset is built, the seal and the
# verification.
#   usage: demo/build-demo-disc.sh SOURCE OUT [DISCTOOL [PROGRAM [WINDOWS_PROGRAM]]]
#   DISCTOOL: default build/normal/bin/disctool; PROGRAM: default the autorun_hr beside it;
#   WINDOWS_PROGRAM: default build/windows when it holds bin/autorun_hr.exe; empty: none.
# OUT must not exist yet, or hold an earlier disc (a registry.sig); nothing half-made stays.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source="${1:?usage: build-demo-disc.sh SOURCE OUT [DISCTOOL]}"
out="${2:?usage: build-demo-disc.sh SOURCE OUT [DISCTOOL]}"
disctool="${3:-$here/../build/normal/bin/disctool}"
program=()
[ -n "${4:-}" ] && program=(--program "$4")
windows="${5-$here/../build/windows}"
if [ -n "$windows" ] && { [ -f "$windows/bin/autorun_hr.exe" ] || [ -f "$windows" ]; }; then
    program+=(--windows-program "$windows")
fi
[ -x "$disctool" ] || { echo "build-demo-disc: no disctool at $disctool" >&2; exit 1; }
[ -d "$source/Revelations" ] || { echo "build-demo-disc: $source is no content folder" >&2; exit 1; }
if [ -e "$out" ] && [ ! -f "$out/registry.sig" ]; then
    echo "build-demo-disc: $out exists and is no disc; not replacing it" >&2
    exit 1
fi

# The earlier disc goes only once the new one is complete.
replace=()
[ -e "$out" ] && replace=(--replace)
exec "$disctool" build "$source" "$out" "${program[@]}" "${replace[@]}"
