#!/usr/bin/env bash
# The Wine end-to-end disc: the content of the end-to-end disc (make-e2e-disc.sh), built into a
# disc by disctool build with the Windows program folder of a windows build and no Linux program.
#   make-wine-disc.sh OUT DISCTOOL WINDOWS_BUILD
set -euo pipefail
out=${1:?usage: make-wine-disc.sh OUT DISCTOOL WINDOWS_BUILD}
disctool=${2:?usage: make-wine-disc.sh OUT DISCTOOL WINDOWS_BUILD}
windows_build=${3:?usage: make-wine-disc.sh OUT DISCTOOL WINDOWS_BUILD}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The end-to-end disc's files, turned back into the content folder they were made from: the
# archive's PDFs as Revelations/<number>.pdf, the stop words as a list; the search data and the
# control file are the build's to write.
content=$work/content
"$here/make-e2e-disc.sh" "$content" "$disctool" >/dev/null
mkdir "$content/Revelations"
unzip -q "$content/Lumora/data.zip" -d "$content/Revelations"
for pdf in "$content"/Revelations/*; do
    mv "$pdf" "$pdf.pdf"
done
rm "$content/Lumora/data.zip" "$content"/*.od "$content/registry.sig"
printf 'ali\nili\nkad\n' >"$content/stopwords.txt"

rm -rf "$out"
"$disctool" build "$content" "$out" --program '' --windows-program "$windows_build" >/dev/null
# The build copies the padded volume's hole as data; the bytes stay the sealed ones.
fallocate --dig-holes "$out/Lumora/All Proclamations.pdf"
echo "make-wine-disc: $out, with $(find "$out/windows-x86_64" -type f | wc -l) files of the Windows program"
