#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what clang-format-16 makes of it (.clang-format).
# Mend with: clang-format-16 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
[ ${#files[@]} -eq 0 ] && exit 0
if ! clang-format-16 --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted (clang-format-16 -i FILE...)" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
