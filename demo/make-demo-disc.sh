#!/usr/bin/env bash
# Makes the demo disc in OUT: copies the page and document sources of demo/disc, adds the
# placeholder PDFs and pictures, the revelation archive Lumora/data.zip, the search data
# (disctool index and stopwords) and finally the control file (disctool seal).
#   usage: demo/make-demo-disc.sh OUT [DISCTOOL]   (DISCTOOL default: build/normal/bin/disctool)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: make-demo-disc.sh OUT [DISCTOOL]}"
disctool="${2:-$here/../build/normal/bin/disctool}"
[ -x "$disctool" ] || { echo "make-demo-disc: no disctool at $disctool" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
cp -r "$here/disc/." "$out/"

# A one-page PDF showing one line of ASCII text, with a correct cross-reference table.
make_pdf() {
    local file="$1" text="$2"
    local content="BT /F1 24 Tf 72 720 Td (${text}) Tj ET"
    local objects=(
        "<< /Type /Catalog /Pages 2 0 R >>"
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>"
        "<< /Length ${#content} >>
stream
${content}
endstream"
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    )
    local body="%PDF-1.4
" offsets=() i
    for i in "${!objects[@]}"; do
        offsets+=("${#body}")
        body+="$((i + 1)) 0 obj
${objects[$i]}
endobj
"
    done
    local xref="${#body}"
    body+="xref
0 $((${#objects[@]} + 1))
0000000000 65535 f 
"
    for i in "${offsets[@]}"; do
        body+="$(printf '%010d' "$i") 00000 n 
"
    done
    body+="trailer
<< /Size $((${#objects[@]} + 1)) /Root 1 0 R >>
startxref
${xref}
%%EOF
"
    mkdir -p "$(dirname "$file")"
    printf '%s' "$body" > "$file"
}

# A 1x1 transparent GIF.
make_gif() {
    mkdir -p "$(dirname "$1")"
    printf 'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;' > "$1"
}

export LC_ALL=C  # byte lengths in make_pdf
make_pdf "$out/Docs/Introduction.pdf" "Uvod"
make_pdf "$out/Docs/OrderForm.HR.pdf" "Narudzbenica"
make_pdf "$out/Lumora/All Proclamations.pdf" "Sve objave"
for k in $(seq 1 11); do
    make_pdf "$out/Lumora/Theme Booklets/$k.pdf" "Tematska knjizica $k"
done
for name in bottomleft bottommiddle bottomright spacer topleft topmiddle topright; do
    make_gif "$out/Lumora/HTML/IMAGES/$name.gif"
done
make_gif "$out/Docs/Images/rv_top01.gif"
make_gif "$out/Docs/Images/rv_top02.gif"

# The revelation archive: one PDF per page, stored under the bare number.
pdfs="$(mktemp -d)"
trap 'rm -rf "$pdfs"' EXIT
for page in "$out"/Lumora/HTML/?/*.html; do
    number="$(basename "$page" .html)"
    make_pdf "$pdfs/$number" "Objava $number"
done
(cd "$pdfs" && zip -q -X -j "$out/Lumora/data.zip" ./*)

"$disctool" index "$out"
"$disctool" stopwords "$here/stopwords.txt" "$out"
# The untranslated-titles file is examined by the verification only; an empty set stands in.
mkdir "$pdfs/untitled"
: > "$pdfs/untitled/empty.txt"
"$disctool" stopwords "$pdfs/untitled/empty.txt" "$pdfs/untitled" >/dev/null
mv "$pdfs/untitled/rvs.od" "$out/rvut.od"
echo "sealed entries: $("$disctool" seal "$out")"
