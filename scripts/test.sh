#!/usr/bin/env bash
# Checks the formatting of the C++ files, then builds and runs every test: the normal build, then
# the AddressSanitizer/UBSan build (clang), whose suite also runs the fuzz targets for a bounded
# time, then the ThreadSanitizer build (clang) of the test programs whose tests are labelled
# threads.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "=== format ==="
bash scripts/check-format.sh
echo "=== layers ==="
bash scripts/check-layers.sh

jobs=$(nproc)
for preset in normal sanitize; do
    echo "=== ${preset} build ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== ${preset} tests ==="
    ctest --preset "$preset" -j "$jobs"
done

echo "=== tsan build ==="
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "=== tsan tests ==="
# Without address-space randomisation: ThreadSanitizer's fixed memory layout does not fit the
# randomised mappings of kernels that use more random bits than it expects.
setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs"
