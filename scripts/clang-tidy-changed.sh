#!/usr/bin/env bash
# Runs clang-tidy-14 (.clang-tidy) over the C++ files changed against BASE (default main):
# committed, staged, unstaged or new. A changed header is checked through the sources that
# include it. Uses the normal build's compile commands; fails on any finding.
#   usage: scripts/clang-tidy-changed.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
base="$(git merge-base "${1:-main}" HEAD)"
build="build/normal"
[ -f "$build/compile_commands.json" ] || {
    echo "clang-tidy-changed: no $build/compile_commands.json (cmake --preset normal)" >&2
    exit 1
}

mapfile -t changed < <({
    git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | sort -u)

declare -A sources=()
for file in "${changed[@]}"; do
    if [[ "$file" == *.cpp ]]; then
        sources["$file"]=1
    else
        while IFS= read -r includer; do
            sources["$includer"]=1
        done < <(git grep -l -F "#include \"$file\"" -- '*.cpp' || true)
    fi
done

# Only what the normal build compiles has its compile command (the fuzz targets do not).
mapfile -t compiled < <(python3 - "$build/compile_commands.json" "$root" "${!sources[@]}" <<'EOF'
import json, os, sys
database, root, files = sys.argv[1], sys.argv[2], sys.argv[3:]
known = {os.path.normpath(e['file']) for e in json.load(open(database))}
for f in sorted(files):
    if os.path.join(root, f) in known:
        print(f)
    else:
        print('clang-tidy-changed: %s has no compile command, skipped' % f, file=sys.stderr)
EOF
)
if [ ${#compiled[@]} -eq 0 ]; then
    echo "clang-tidy-changed: no changed C++ file to check"
    exit 0
fi

# Findings in the project's own headers count; the build tree's generated ones do not.
filter="^$root/(persist|platform|texts|search|verify|app|tools|tests|bench|fuzz|demo)/"
echo "clang-tidy-changed: ${#compiled[@]} files"
set +e
printf '%s\n' "${compiled[@]}" |
    xargs -P "${JOBS:-6}" -n 1 clang-tidy-14 -p "$build" --quiet --header-filter="$filter" 2>&1 |
    grep -v -E '^[0-9]+ warnings? generated\.$'
tidy=${PIPESTATUS[1]}
set -e
if [ "$tidy" -ne 0 ]; then
    echo "clang-tidy-changed: findings above" >&2
    exit 1
fi
echo "clang-tidy-changed: no findings"
