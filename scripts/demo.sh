#!/usr/bin/env bash
# Builds the publisher's tool and shows the bundled demo disc through it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$(nproc)" --target disctool
bin=build/normal/bin
"$bin/disctool" dump demo/sample/rvs.od
