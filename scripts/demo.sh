#!/usr/bin/env bash
# Builds everything and makes the demo disc from the demo edition (build/demo-disc). Its program
# folder holds the demo preset's autorun_hr (build/demo: optimised, stripped, the demo edition's
# data), with the libraries, plugins and fonts it runs on; once the Windows toolchain is built
# (scripts/windows-toolchain.sh), the Windows program of the windows preset (build/windows, the
# demo edition's too) lies beside it in windows-x86_64. disctool build's whole output goes to
# build/demo-build.log (its summary and any warning are shown). Then, once the build has
# autorun_hr, starts it as a user would, through the disc's own autorun.sh: on the desktop when there is a
# display; otherwise, or with --headless, under a private X server (the end-to-end tests'
# session: Xvfb, openbox, a task bar), where it saves screenshots of the main and progress
# windows in build/demo-screenshots, says where, and ends it. A build without autorun_hr shows
# instead what the program will do on the disc: the disc's verification and a full-text search.
#   usage: scripts/demo.sh [--headless] [QUERY]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
headless=
if [ "${1:-}" = --headless ]; then
    headless=1
    shift
fi

bash scripts/install-deps.sh
# The static Qt and libraries of the disc's lean program, built once per recipe into
# ~/.cache/autorun-hr (the first time about 11 minutes on 2 cores; at once afterwards).
if [ ! -f "$(bash scripts/linux-toolchain.sh --prefix)/.complete" ]; then
    echo "demo: building the static Qt of the disc's program once (scripts/linux-toolchain.sh)"
fi
bash scripts/linux-toolchain.sh >/dev/null
bash scripts/configure-preset.sh normal >/dev/null
cmake --build --preset normal -j "$(nproc)"
bin=$root/build/normal/bin
disc=$root/build/demo-disc
log=$root/build/demo-build.log
if ninja -C build/normal -t query autorun_hr >/dev/null 2>&1; then
    bash scripts/configure-preset.sh demo >/dev/null
    cmake --build --preset demo -j "$(nproc)"
    windows=""
    if [ -f "$(bash scripts/windows-toolchain.sh --prefix)/.complete" ]; then
        bash scripts/configure-preset.sh windows >/dev/null
        cmake --build --preset windows -j "$(nproc)" --target autorun_hr
        windows=$root/build/windows
    else
        echo "demo: the disc gets no Windows program: the Windows toolchain is not built" \
            "(bash scripts/windows-toolchain.sh, then this again; see the README)"
    fi
    if ! bash demo/build-demo-disc.sh build/normal/demo-source "$disc" "$bin/disctool" \
        "$root/build/demo/bin/autorun_hr" "$windows" >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
    grep -E '^(program|windows program|verification)' "$log"
    # The demo edition has no placeholders: a warning here is a fault of the demo's build.
    grep 'warning' "$log" >&2 || true
else
    bash demo/build-demo-disc.sh build/normal/demo-source "$disc" "$bin/disctool" | tail -n 1
    echo "--- disctool verify $disc"
    "$bin/disctool" verify "$disc" || true
    query="${1:-svjetlo}"
    echo "--- disctool search $disc $query"
    "$bin/disctool" search "$disc" "$query" || true
    exit 0
fi

if [ -z "$headless" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    echo "--- $disc/autorun.sh (the close button of autorun_hr ends it)"
    exec "$disc/autorun.sh"
fi

cmake --build --preset normal -j "$(nproc)" --target x_session_taskbar
state=$root/build/demo-x
shots=$root/build/demo-screenshots
autorun_log=$root/build/demo-autorun.log
rm -rf "$shots"
mkdir -p "$shots"
echo "--- autorun_hr on $disc under a private X server (Xvfb)"
tests/rigs/x-session/start-x.sh "$state" "$bin/x_session_taskbar"
# shellcheck disable=SC1091
. "$state/env"
export DISPLAY XAUTHORITY
pid=
finish() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    tests/rigs/x-session/stop-x.sh "$state"
}
trap finish EXIT
"$disc/autorun.sh" > "$autorun_log" 2>&1 &
pid=$!

visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# The progress window stands only while the verification runs, which on the small demo disc is
# a matter of moments: look for it from the start, every 20 ms.
main_shot= progress_shot= gone_at=
for _ in $(seq 1 1500); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "demo: autorun_hr ended early; it said:" >&2
        cat "$autorun_log" >&2
        exit 1
    fi
    # Cut from the whole screen: a window hidden while import reads it can keep import waiting.
    if [ -z "$progress_shot" ] && window=$(visible "Provjeri CD") && [ -n "$window" ] &&
        crop=$(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF}
            /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
            END {if (w) printf "%dx%d+%d+%d", w, h, x, y}') && [ -n "$crop" ]; then
        timeout 20 import -window root -crop "$crop" +repage "$shots/progress.png" &&
            progress_shot=$shots/progress.png
    fi
    if [ -z "$main_shot" ] && window=$(visible "Lumora") && [ -n "$window" ]; then
        sleep 0.3  # let it draw
        timeout 20 import -window "$window" "$shots/main.png" && main_shot=$shots/main.png
        timeout 20 import -window root "$shots/screen.png"
        gone_at=$(($(date +%s) + 5))
    fi
    if [ -n "$main_shot" ] && { [ -n "$progress_shot" ] || [ "$(date +%s)" -ge "$gone_at" ]; }; then
        break
    fi
    sleep 0.02
done
[ -n "$main_shot" ] || { echo "demo: the main window did not appear; see $autorun_log" >&2; exit 1; }
echo "demo: main window:     $main_shot"
if [ -n "$progress_shot" ]; then
    echo "demo: progress window: $progress_shot"
else
    echo "demo: the progress window was hidden again before it could be captured (the demo" \
        "disc is verified in moments); the whole screen: $shots/screen.png"
fi
echo "demo: the screen:      $shots/screen.png"
echo "demo: ending autorun_hr"
