#!/bin/sh
# Makes the demo disc that the clean-root tests start: the demo edition's content folder built
# by disctool, with a stripped copy of PROGRAM (and its companion list) as the disc's program.
# "Lumora/All Proclamations.pdf", which the verification always digests, is padded with a hole
# to 512 MiB, so that the progress window stands long enough to be seen.
#   usage: make-root-disc.sh DISCTOOL PROGRAM SOURCE OUT
set -eu
disctool=${1:?usage: make-root-disc.sh DISCTOOL PROGRAM SOURCE OUT}
program=${2:?usage: make-root-disc.sh DISCTOOL PROGRAM SOURCE OUT}
source=${3:?usage: make-root-disc.sh DISCTOOL PROGRAM SOURCE OUT}
out=${4:?usage: make-root-disc.sh DISCTOOL PROGRAM SOURCE OUT}
here=$(cd "$(dirname "$0")" && pwd)
work="$out.work"
rm -rf "$out" "$work"
mkdir -p "$work/bin"
trap 'rm -rf "$work"' EXIT
objcopy --strip-all "$program" "$work/bin/autorun_hr"
cp "$program.folder" "$work/bin/autorun_hr.folder"
cp -a "$source" "$work/source"
truncate -s 512M "$work/source/Lumora/All Proclamations.pdf"
bash "$here/../../demo/build-demo-disc.sh" "$work/source" "$out" "$disctool" "$work/bin/autorun_hr" ""
