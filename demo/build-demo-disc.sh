#!/usr/bin/env bash
# Makes a finished disc tree OUT from a content folder SOURCE (as demo/make-demo-source.sh
# writes it) with `disctool build`. A disctool without the build command gets the same steps
# one by one: the copy of the tree, the revelation archive Lumora/data.zip, the search data
# (index, stopwords; rvut.od from untranslated.txt or empty), the seal and the verification.
#   usage: demo/build-demo-disc.sh SOURCE OUT [DISCTOOL]   (default: build/normal/bin/disctool)
# OUT must not exist yet, or hold an earlier disc (a registry.sig); nothing half-made stays.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source="${1:?usage: build-demo-disc.sh SOURCE OUT [DISCTOOL]}"
out="${2:?usage: build-demo-disc.sh SOURCE OUT [DISCTOOL]}"
disctool="${3:-$here/../build/normal/bin/disctool}"
[ -x "$disctool" ] || { echo "build-demo-disc: no disctool at $disctool" >&2; exit 1; }
[ -d "$source/Revelations" ] || { echo "build-demo-disc: $source is no content folder" >&2; exit 1; }
if [ -e "$out" ] && [ ! -f "$out/registry.sig" ]; then
    echo "build-demo-disc: $out exists and is no disc; not replacing it" >&2
    exit 1
fi

if "$disctool" --help | grep -q '^  disctool build '; then
    # The earlier disc goes only once the new one is complete.
    replace=()
    [ -e "$out" ] && replace=(--replace)
    exec "$disctool" build "$source" "$out" "${replace[@]}"
fi
rm -rf "$out"

source="$(cd "$source" && pwd)"
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
work="$(mktemp -d "$(dirname "$out")/.demo-disc.XXXXXX")"
trap 'rm -rf "$work"' EXIT
disc="$work/disc"
mkdir "$disc"
# The tree, less what goes into the archive and the search data.
(cd "$source" && find . -mindepth 1 -maxdepth 1 \
    ! -name Revelations ! -name stopwords.txt ! -name untranslated.txt -exec cp -r {} "$disc/" \;)

# The archive: each PDF under the bare number, no folder, no extension.
mkdir "$work/entries"
for pdf in "$source"/Revelations/*.pdf; do
    cp "$pdf" "$work/entries/$(basename "$pdf" .pdf)"
done
(cd "$work/entries" && zip -q -X -j "$disc/Lumora/data.zip" ./*)

"$disctool" index "$disc"
"$disctool" stopwords "$source/stopwords.txt" "$disc"
# rvut.od is a word set of the same kind: made in a scratch folder, so as not to touch rvs.od.
mkdir "$work/untranslated"
untranslated="$source/untranslated.txt"
if [ ! -f "$untranslated" ]; then
    untranslated="$work/untranslated.txt"
    : > "$untranslated"
fi
"$disctool" stopwords "$untranslated" "$work/untranslated" > /dev/null
mv "$work/untranslated/rvs.od" "$disc/rvut.od"

"$disctool" seal "$disc"
"$disctool" verify "$disc" | tail -n 1
mv "$disc" "$out"
