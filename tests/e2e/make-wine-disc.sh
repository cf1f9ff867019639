#!/usr/bin/env bash
# The end-to-end disc (make-e2e-disc.sh) with the Windows program folder beside it, under the
# name that disctool build gives it.
#   make-wine-disc.sh OUT DISCTOOL WINDOWS_BUILD
set -euo pipefail
out=${1:?usage: make-wine-disc.sh OUT DISCTOOL WINDOWS_BUILD}
here=$(cd "$(dirname "$0")" && pwd)
"$here/make-e2e-disc.sh" "$out" "${2:?}"
bash "$here/../../scripts/windows-program-folder.sh" "${3:?}" "$out/windows-x86_64"
