#!/usr/bin/env bash
# Configures a preset's build tree (cmake --preset NAME), afresh when the tree was configured on
# the static libraries of an older toolchain recipe: a tree keeps the cache folder it was made
# with, and its toolchain file refuses to mix two (after a pull that changed a recipe, the demo's
# and the Windows build's trees would otherwise stop there until configured with --fresh).
#   usage: scripts/configure-preset.sh PRESET [CMAKE_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="$1"
shift

cache=build/$preset/CMakeCache.txt
fresh=()
if [ -f "$cache" ]; then
    for pair in AUTORUN_LEAN_RECIPE_PREFIX:linux AUTORUN_WINDOWS_RECIPE_PREFIX:windows; do
        recorded=$(sed -n "s/^${pair%%:*}:INTERNAL=//p" "$cache")
        if [ -n "$recorded" ] &&
            [ "$recorded" != "$(bash "scripts/${pair#*:}-toolchain.sh" --prefix)" ]; then
            echo "configure-preset: build/$preset was made on an older ${pair#*:} toolchain" \
                "recipe's libraries; configuring it afresh" >&2
            fresh=(--fresh)
        fi
    done
fi
exec cmake --preset "$preset" "${fresh[@]}" "$@"
