#!/usr/bin/env bash
# Takes the guides' screenshots (docs/images/*.png) of the real windows: the program runs on the
# demo disc under a private Xvfb display, is driven with xdotool, and each window is captured by
# its title with ImageMagick's import.
#   usage: scripts/screenshots.sh [OUTDIR]   (default: docs/images)
# Needs the built programs of the demo edition (build/normal/bin, or the folder in $AUTORUN_BIN)
# and the packages xvfb, xdotool, x11-utils, imagemagick and binutils.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
images="$(mkdir -p "${1:-docs/images}" && cd "${1:-docs/images}" && pwd)"
bin="${AUTORUN_BIN:-$root/build/normal/bin}"
[ -x "$bin/autorun_hr" ] || { echo "screenshots: build autorun_hr first (cmake --build --preset normal)" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo import strings; do
    command -v "$tool" >/dev/null || { echo "screenshots: needs $tool" >&2; exit 1; }
done
# The guides show the demo edition: a program built with another edition's data (the release
# preset's editions/hr shows its bracketed placeholders in the damaged-disc window) is refused.
# Its texts are compiled in as UTF-16.
holder="$(sed -n 's/.*"rightsHolderName": *"\([^"]*\)".*/\1/p' demo/edition/edition.json)"
if [ -z "$holder" ] || ! strings -e l "$bin/autorun_hr" | grep -qF "$holder"; then
    echo "screenshots: $bin/autorun_hr was not built with AUTORUN_EDITION=demo/edition" \
        "(cmake --preset normal does that)" >&2
    exit 1
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A private display, far from any a desktop uses.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
# Documents the program opens go nowhere: no desktop association answers on this display.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

# Waits (bounded) for a window whose title is exactly $1 and prints its id.
window() {
    local id
    for _ in $(seq 100); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "screenshots: no window \"$1\"" >&2
    return 1
}
shot() {
    import -window "$1" "$images/$2"
    echo "screenshots: $images/$2"
}
start_program() {
    (cd "$1" && exec "$bin/autorun_hr") > "$work/program.log" 2>&1 &
    pids+=($!)
}

disc="$work/disc"
bash demo/build-demo-disc.sh build/normal/demo-source "$disc" "$bin/disctool" > /dev/null

# The main window and the progress window, right after the start.
start_program "$disc"
progress="$(window "Provjeri CD")" && shot "$progress" progress-window.png || true
main="$(window "Lumora")"
sleep 1  # the verification ends and its window goes
shot "$main" main-window.png

# A full-text search: the field "Tražene riječi" lies at 156,347 (111 x 22) in the window.
# Without a window manager the window is never activated, so the click's own selection of the
# prefilled text cannot be counted on: Ctrl+A selects it.
xdotool mousemove --window "$main" 200 358 click 1
xdotool key ctrl+a
xdotool type --delay 20 "svjetlo"
xdotool key Return
if results="$(window "Rezultat potrage")"; then
    shot "$results" fulltext-results.png
    # The same typed without its diacritics: found once they are folded, with that notice.
    xdotool mousemove --window "$results" 281 428 click 1  # "Zatvoriti"
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^Rezultat potrage\$" >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool mousemove --window "$main" 200 358 click 1
    xdotool key ctrl+a
    xdotool type --delay 20 "svijeca"
    xdotool key Return
    if folded="$(window "Rezultat potrage")"; then
        shot "$folded" fulltext-results-folded.png
    fi
fi
kill "${pids[-1]}" 2>/dev/null || true

# The damaged-disc window: the same disc with one byte of the introduction changed.
damaged="$work/damaged"
cp -r "$disc" "$damaged"
printf 'X' | dd of="$damaged/Docs/Introduction.pdf" bs=1 seek=100 conv=notrunc status=none
start_program "$damaged"
shot "$(window "Ovaj CD je oštećen!")" damaged-disc.png
