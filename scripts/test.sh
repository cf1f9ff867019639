#!/usr/bin/env bash
# Checks the formatting of the C++ files, then builds and runs every test: the normal build, then
# the AddressSanitizer/UBSan build (clang), whose suite also runs the fuzz targets for a bounded
# time, then the ThreadSanitizer build (clang) of the test programs whose tests are labelled
# threads, then the Windows build (MinGW-w64) with its tests under Wine, then the README's demo
# and the checks of the disc it made. Each step finds installed what it needs: the Debian
# packages of scripts/install-deps.sh come first, the Windows toolchain (MinGW-w64, Wine and the
# cross-built libraries) before the Windows build; nothing before it needs MinGW or Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "=== format ==="
bash scripts/check-format.sh
echo "=== layers ==="
bash scripts/check-layers.sh

jobs=$(nproc)
# The static libraries of the disc's lean program (Qt base and Wayland with only what the
# windows use, libzip, bzip2, zlib, libdbus), from a cache outside the clone built on the first
# run (11 min on 2 cores, Qt base 90 % of it); the normal build
# makes the lean program beside its own for the disc tests (under a minute on 2 cores).
echo "=== linux toolchain ==="
AUTORUN_TOOLCHAIN_JOBS=$jobs bash scripts/linux-toolchain.sh >/dev/null
for preset in normal sanitize; do
    echo "=== ${preset} build ==="
    bash scripts/configure-preset.sh "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== ${preset} tests ==="
    ctest --preset "$preset" -j "$jobs"
done

echo "=== tsan build ==="
bash scripts/configure-preset.sh tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "=== tsan tests ==="
# Without address-space randomisation: ThreadSanitizer's fixed memory layout does not fit the
# randomised mappings of kernels that use more random bits than it expects.
setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs"

# The Windows build (MinGW-w64) and its tests under Wine. The toolchain's static libraries come
# from a cache outside the clone, built on the first run (11 min on 2 cores, Qt base 82 % of it;
# the toolchain of DLLs it replaced took 21 min there). The whole test command from empty
# caches took 51 min on 2 cores in a fresh Debian 12 root (68 min before both toolchains were
# static), 29 min of it with the toolchains cached.
echo "=== windows toolchain ==="
AUTORUN_TOOLCHAIN_JOBS=$jobs bash scripts/windows-toolchain.sh >/dev/null
echo "=== windows build ==="
bash scripts/configure-preset.sh windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "=== windows tests (Wine) ==="
# The core's, the windows' and the Windows side's tests, and the program end to end under Wine.
# Under a loaded machine Wine has twice failed a sound test once: ended before the program's
# main ran (0.01 s, no output), and a window test whose poll timer did not tick for 20 s while a
# message box was open. A test that fails runs once more; ctest prints both results, and a test
# that fails twice fails the step. The Linux builds above run every test once.
ctest --preset windows -j "$jobs" --repeat until-pass:2

# The README's demo as a new user runs it, without a display of its own: the demo disc with both
# programs, the demo edition's, started under a private X server; then the checks of that disc.
echo "=== demo ==="
bash scripts/demo.sh --headless
echo "=== demo disc tests ==="
ctest --preset demo
