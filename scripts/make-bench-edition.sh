#!/usr/bin/env bash
# Writes the full-size benchmark edition (about 75 s) into DIR, default ../bench-edition,
# outside the repository. Needs Debian's hunspell-hr and npm.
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
python3 "$here/../shared/bench/gen_edition.py" --seed 1 --revelations 9000 --out "$out"
