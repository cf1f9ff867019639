#!/usr/bin/env bash
# Writes the full-size benchmark edition (bench/edition/make_edition.py, about 80 s) into DIR,
# default ../bench-edition, outside the repository. Needs Debian's hunspell-hr and the normal
# build's disctool, which writes the search data (built here when it is missing).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/../bench-edition}"
if ! dpkg-query -W -f='${Status}' hunspell-hr 2>/dev/null | grep -q "install ok installed"; then
    apt-get install -y -q hunspell-hr || { apt-get update -q && apt-get install -y -q hunspell-hr; }
fi
if [ -f "$out/rv.od" ]; then
    echo "$out already holds an edition"
    exit 0
fi
disctool="$here/build/normal/bin/disctool"
if [ ! -x "$disctool" ]; then
    (cd "$here" && cmake --preset normal >/dev/null &&
        cmake --build --preset normal --target disctool)
fi
python3 "$here/bench/edition/make_edition.py" --seed 1 --revelations 9000 --disctool "$disctool" \
    --out "$out"
