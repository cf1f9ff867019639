#!/usr/bin/env bash
# Assembles the demo edition's content folder in OUT, the folder that `disctool build` reads:
# the pages and documents of demo/edition/disc, the pictures (drawn here with ImageMagick), one
# PDF per revelation page in Revelations/, the theme booklets, the volume of all revelations,
# the introduction and the order form (rendered from the pages with pdfrender), and the
# stop-word list.
#   usage: demo/make-demo-source.sh OUT [PDFRENDER]   (default: build/normal/bin/pdfrender)
# OUT is made afresh; an existing OUT is replaced only when it holds an earlier content folder.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: make-demo-source.sh OUT [PDFRENDER]}"
pdfrender="${2:-$here/../build/normal/bin/pdfrender}"
edition="$here/edition"
[ -x "$pdfrender" ] || { echo "make-demo-source: no pdfrender at $pdfrender" >&2; exit 1; }
command -v convert >/dev/null || { echo "make-demo-source: needs ImageMagick's convert" >&2; exit 1; }
if [ -e "$out" ] && ! { [ -d "$out/Revelations" ] && [ -f "$out/stopwords.txt" ]; }; then
    echo "make-demo-source: $out exists and is no content folder; not replacing it" >&2
    exit 1
fi

# Built beside OUT and moved into place at the end, so that a failure leaves no half folder.
mkdir -p "$(dirname "$out")"
work="$(mktemp -d "$(dirname "$out")/.demo-source.XXXXXX")"
trap 'rm -rf "$work"' EXIT
src="$work/source"
# Qt wants a private runtime folder, and says so on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
cp -r "$edition/disc" "$src"
cp "$edition/stopwords.txt" "$src/stopwords.txt"

# The pictures: the page frame (Lumora/HTML/IMAGES) and the help page's banner (Docs/Images).
images="$src/Lumora/HTML/IMAGES"
mkdir -p "$images" "$src/Docs/Images"
light='#fbf3e0' gold='#e0b060' brown='#9a6a2a'
convert -size 24x24 "xc:$light" -fill "$gold" -draw 'circle 24,24 24,6' "$images/topleft.gif"
convert -size 400x24 "gradient:$gold-$light" -rotate 90 -resize '400x24!' "$images/topmiddle.gif"
convert -size 24x24 "xc:$light" -fill "$gold" -draw 'circle 0,24 0,6' "$images/topright.gif"
convert -size 24x12 "xc:$light" -fill "$brown" -draw 'rectangle 0,4 23,7' "$images/bottomleft.gif"
convert -size 400x12 "xc:$light" -fill "$brown" -draw 'rectangle 0,5 399,6' "$images/bottommiddle.gif"
convert -size 24x12 "xc:$light" -fill "$brown" -draw 'rectangle 0,4 23,7' "$images/bottomright.gif"
convert -size 1x1 xc:none "$images/spacer.gif"
# A sun over the sea, in two halves.
convert -size 240x60 'gradient:#bcd8ef-#fbf3e0' -fill "$gold" -draw 'circle 200,60 200,22' \
    "$src/Docs/Images/rv_top01.gif"
convert -size 240x60 'gradient:#fbf3e0-#7fb0d6' -fill '#4f86b5' \
    -draw 'polygon 0,45 40,40 80,46 120,40 160,46 200,40 239,45 239,59 0,59' \
    "$src/Docs/Images/rv_top02.gif"

# The revelation PDFs, one per page, named by the number.
# Sorted by number (the base name), whatever the folder.
mapfile -t pages < <(find "$src/Lumora/HTML" -mindepth 2 -maxdepth 2 -name '*.html' -printf '%f\t%p\n' |
                     LC_ALL=C sort | cut -f2)
mkdir -p "$src/Revelations"
"$pdfrender" --each "$src/Revelations" "${pages[@]}"

# The documents.
"$pdfrender" "$src/Docs/Introduction.pdf" "$edition/documents/Introduction.html"
"$pdfrender" "$src/Docs/OrderForm.HR.pdf" "$edition/documents/OrderForm.html"
"$pdfrender" --title "Sve objave" "$src/Lumora/All Proclamations.pdf" \
    "$edition/documents/AllProclamations.html" "${pages[@]}"

# The theme booklets: booklet k holds the revelations of theme k of the theme table, after a
# cover with the theme's title and description.
mkdir -p "$src/Lumora/Theme Booklets" "$work/covers"
cp "$edition/documents/documents.css" "$work/covers/"
k=0
while IFS=$'\t' read -r key title description numbers; do
    k=$((k + 1))
    cover="$work/covers/$k.html"
    {
        printf '<!DOCTYPE html>\n<html lang="hr">\n<head>\n<meta charset="utf-8">\n'
        printf '<title>Tematska knjižica %d: %s</title>\n' "$k" "$title"
        printf '<link rel="stylesheet" href="documents.css">\n</head>\n<body>\n'
        printf '<p class="sitno">Tematska knjižica %d</p>\n<h1>%s</h1>\n' "$k" "$title"
        printf '<p class="naslovnica">%s</p>\n' "$description"
        printf '<p class="sitno">Objave: %s</p>\n</body>\n</html>\n' "$numbers"
    } > "$cover"
    members=()
    for number in $numbers; do
        members+=("$src/Lumora/HTML/${number:0:1}/$number.html")
    done
    "$pdfrender" "$src/Lumora/Theme Booklets/$k.pdf" "$cover" "${members[@]}"
done < "$src/Lumora/HTML/themen.tab"
[ "$k" -eq 11 ] || { echo "make-demo-source: the theme table has $k themes, not 11" >&2; exit 1; }

rm -rf "$out"
mv "$src" "$out"
echo "make-demo-source: ${#pages[@]} revelations, $k theme booklets in $out"
