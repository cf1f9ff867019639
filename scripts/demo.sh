#!/usr/bin/env bash
# Builds everything, makes the demo disc from the demo edition (build/demo-disc) and starts the
# program in it. Without the program (or without a display) it shows instead what the program
# would do on the disc: its verification and a full-text search.
#   usage: scripts/demo.sh [QUERY]   (QUERY for the search without windows; default "svjetlo")
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$(nproc)"
bin=build/normal/bin
disc=build/demo-disc
bash demo/build-demo-disc.sh build/normal/demo-source "$disc" "$bin/disctool" | tail -n 1

if [ -x "$bin/autorun_hr" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # The program's current directory is the disc root for its whole run; `disctool build`
    # placed the program there, beside its start script.
    program="$(pwd)/$bin/autorun_hr"
    cd "$disc"
    [ -x ./autorun_hr ] && program=./autorun_hr
    exec "$program"
fi
echo "--- disctool verify $disc"
"$bin/disctool" verify "$disc" | tail -n 1 || true
query="${1:-svjetlo}"
echo "--- disctool search $disc $query"
"$bin/disctool" search "$disc" "$query" || true
