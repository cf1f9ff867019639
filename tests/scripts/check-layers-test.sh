#!/usr/bin/env bash
# The layer check refuses each kind of include it exists for: a copy of the repository's tracked
# files passes it, and the same copy with one bad include planted fails it with that include's
# message.
#   usage: check-layers-test.sh SOURCE
set -euo pipefail
source=${1:?usage: check-layers-test.sh SOURCE}
if ! git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "check-layers-test: $source is no git checkout, which the check reads" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tracked files as they stand in the working tree, uncommitted changes included, in a
# repository of their own (a file deleted but not yet staged is left out; tar warns of it).
tree="$work/tree"
mkdir "$tree"
git -C "$source" ls-files -z | (cd "$source" && tar --null --ignore-failed-read -T - -cf -) |
    tar -xf - -C "$tree"
git -C "$tree" -c init.defaultBranch=main init -q
git -C "$tree" add -A

failures=0
fail() {
    echo "check-layers-test: $*" >&2
    failures=$((failures + 1))
}

if ! bash "$tree/scripts/check-layers.sh" > "$work/out" 2>&1; then
    fail "the unchanged tree fails the check:"
    cat "$work/out" >&2
fi

# FILE|INCLUDE|what the check must say: each planted at the end of FILE, alone.
plants=(
    'texts/Trim.cpp|#include "unicode/ustring.h"|no tracked file is unicode/ustring.h'
    'app/windows/frmMain.cpp|#include "ui_frmNowhere.h"|no tracked file is ui_frmNowhere.h'
    'texts/Edition.cpp.in|#include "search/QueryWords.h"|texts may not include search'
    'app/core/BookletTitles.cpp.in|#include "app/windows/frmMain.h"|app may not include windows'
    'platform/Paths.cpp|#include "persist/Atom.h"|platform may not include persist'
    'texts/Trim.cpp|#include "persist/Atom.h"|texts may not include persist'
    'texts/Trim.cpp|#include "platform/CodePage.h"|texts may not include platform'
    'texts/Trim.cpp|#include "../platform/CodePage.h"|texts may not include platform'
    'texts/Trim.cpp|#include "texts/../platform/CodePage.h"|texts may not include platform'
    'tools/disctool/building/DiscBuild.cpp|#include "tools/disctool/commands/Command.h"|disctool_building may not include disctool'
    'tools/disctool/io/Messages.cpp|#include "tools/disctool/building/DiscBuild.h"|disctool_io may not include disctool_building'
)
for plant in "${plants[@]}"; do
    IFS='|' read -r file include said <<< "$plant"
    echo "$include" >> "$tree/$file"
    if bash "$tree/scripts/check-layers.sh" > "$work/out" 2>&1; then
        fail "$file with $include passes the check"
    elif ! grep -qF "$file:" "$work/out" || ! grep -qF "$said" "$work/out"; then
        fail "$file with $include fails, but not with \"$said\":"
        cat "$work/out" >&2
    fi
    git -C "$tree" checkout -q -- "$file"
done

if [ $failures -ne 0 ]; then
    echo "check-layers-test: $failures failures" >&2
    exit 1
fi
echo "check-layers-test: the unchanged tree passes, and each of ${#plants[@]} planted includes fails"
