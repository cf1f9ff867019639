#!/usr/bin/env bash
# Makes the small sealed disc that the end-to-end tests start the program on, in the layout of
# the demo disc: the documents, the theme booklets, a few revelation pages with their archive
# Lumora/data.zip, the search data (disctool index, stopwords) and the control file (disctool
# seal). "Lumora/All Proclamations.pdf", an important file that the verification always digests,
# is padded with a hole to SIZE (default 1G: no disk space, one to two seconds of digesting), so
# that the progress window stays up long enough to be seen; 300 small pictures make a draw of
# that file by the random check unlikely.
#   usage: make-e2e-disc.sh OUT DISCTOOL [SIZE]
set -euo pipefail

out="${1:?usage: make-e2e-disc.sh OUT DISCTOOL [SIZE]}"
disctool="${2:?usage: make-e2e-disc.sh OUT DISCTOOL [SIZE]}"
size="${3:-1G}"
export LC_ALL=C  # byte lengths in pdf

rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# A one-page PDF showing one line of ASCII text.
pdf() {
    local content="BT /F1 24 Tf 72 720 Td ($2) Tj ET"
    mkdir -p "$(dirname "$1")"
    {
        printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
        printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
        printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >> endobj\n'
        printf '4 0 obj << /Length %d >> stream\n%s\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%%%EOF\n' \
            "${#content}" "$content"
    } > "$1"
}

gif() {
    mkdir -p "$(dirname "$1")"
    printf 'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;' > "$1"
}

page() {  # number title text
    local file="$out/Lumora/HTML/${1:0:1}/$1.html"
    mkdir -p "$(dirname "$file")"
    printf '<!DOCTYPE html>\n<html lang="hr">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n</head>\n<body>\n<h1>%s</h1>\n<p>%s</p>\n</body>\n</html>\n' \
        "$2" "$2" "$3" > "$file"
}

page 0007 "Jutro u gradu" "Ulice se bude, a pekari već peku kruh."
page 0012a "Kiša nad poljem" "Kiša pada na polje i zalijeva mlado žito."
page 0182 "Ljeto na moru" "Sunce grije kamenu obalu, a more je toplo i mirno."
page 0120 "Zima u planini" "Snijeg prekriva staze, a u kolibi gori vatra."

mkdir -p "$out/Docs" "$out/Lumora/HTML"
printf '<!DOCTYPE html>\n<html lang="hr"><head><meta charset="utf-8"><title>Pomoć</title></head>\n<body><h1>Pomoć</h1></body></html>\n' \
    > "$out/Docs/index.html"
printf 'Ovaj sadržaj još nije preveden.\n' > "$out/Docs/untranslated"
printf '<!DOCTYPE html>\n<html lang="hr"><head><meta charset="utf-8"><title>Pregled tema</title></head>\n<body></body></html>\n' \
    > "$out/Lumora/HTML/themes_overview.html"
printf 'body { font-family: serif; }\n' > "$out/Lumora/HTML/default.css"
printf '001\tMORE\tŽivot uz more.\t0182 0012a\n002\tPLANINE\tSnijeg i staze.\t0120\n' \
    > "$out/Lumora/HTML/themen.tab"
printf 'MZ\x90\x00' > "$out/Docs/AdbeRdr11000_hr_HR.exe"

pdf "$out/Docs/Introduction.pdf" "Uvod"
pdf "$out/Docs/OrderForm.HR.pdf" "Narudzbenica"
pdf "$out/Lumora/All Proclamations.pdf" "Sve objave"
truncate -s "$size" "$out/Lumora/All Proclamations.pdf"
for k in $(seq 1 11); do
    pdf "$out/Lumora/Theme Booklets/$k.pdf" "Tematska knjizica $k"
done
for name in bottomleft bottommiddle bottomright spacer topleft topmiddle topright; do
    gif "$out/Lumora/HTML/IMAGES/$name.gif"
done
for k in $(seq -w 1 300); do
    gif "$out/Lumora/HTML/IMAGES/fill$k.gif"
done
gif "$out/Docs/Images/rv_top01.gif"
gif "$out/Docs/Images/rv_top02.gif"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for file in "$out"/Lumora/HTML/?/*.html; do
    number="$(basename "$file" .html)"
    pdf "$work/$number" "Objava $number"
done
(cd "$work" && zip -q -X -j "$out/Lumora/data.zip" ./*)

printf 'ali\nili\nkad\n' > "$work/stopwords.txt"
"$disctool" index "$out" > /dev/null
"$disctool" stopwords "$work/stopwords.txt" "$out" > /dev/null
mkdir "$work/untitled"
: > "$work/untitled/none.txt"
"$disctool" stopwords "$work/untitled/none.txt" "$work/untitled" > /dev/null
mv "$work/untitled/rvs.od" "$out/rvut.od"
echo "make-e2e-disc: $("$disctool" seal "$out") entries sealed in $out"
