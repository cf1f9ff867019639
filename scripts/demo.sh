#!/usr/bin/env bash
# Builds the publisher's tool, makes the bundled demo disc with it (build/demo-disc) and shows
# what the program will do on it: the disc's verification and a full-text search.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$(nproc)" --target disctool
bin=build/normal/bin
disc=build/demo-disc
bash demo/make-demo-disc.sh "$disc" "$bin/disctool"

echo "--- disctool verify $disc"
"$bin/disctool" verify "$disc" || true
query="${1:-ima}"
echo "--- disctool search $disc $query"
"$bin/disctool" search "$disc" "$query" || true
