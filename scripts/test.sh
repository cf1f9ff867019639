#!/usr/bin/env bash
# Checks the formatting of the C++ files, then builds and runs every test: the normal build, then the AddressSanitizer/UBSan build (clang),
# whose suite also runs the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "=== format ==="
bash scripts/check-format.sh

jobs=$(nproc)
for preset in normal sanitize; do
    echo "=== ${preset} build ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== ${preset} tests ==="
    ctest --preset "$preset" -j "$jobs"
done
