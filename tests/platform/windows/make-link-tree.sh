#!/usr/bin/env bash
# The disc and the folder beside it that the links test reads: links that stay inside the disc
# and links that lead out of it, relative and absolute, to files and to folders. With PREFIX,
# the folder outside becomes drive O: of that Wine prefix.
#   usage: make-link-tree.sh TREE [PREFIX]
set -euo pipefail
tree=$1
rm -rf "$tree"
mkdir -p "$tree/disc/sub" "$tree/outside"
printf inside >"$tree/disc/sub/inside.txt"
printf secret >"$tree/outside/secret.txt"
ln -s sub/inside.txt "$tree/disc/in-link.txt"
ln -s sub "$tree/disc/in-dir"
ln -s ../outside/secret.txt "$tree/disc/out-link.txt"
ln -s ../outside "$tree/disc/out-dir"
ln -s "$tree/outside/secret.txt" "$tree/disc/absolute-link.txt"
ln -s ../../outside/secret.txt "$tree/disc/sub/up-link.txt"
# Wine tells volumes apart by their drives: the folder outside is drive O: of the prefix.
if [ -n "${2:-}" ]; then
    mkdir -p "$2/dosdevices"
    ln -sfn "$tree/outside" "$2/dosdevices/o:"
fi
