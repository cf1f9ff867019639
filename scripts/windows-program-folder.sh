#!/usr/bin/env bash
# The end-to-end test under Wine puts the folder beside its own small disc with this script;
# disctool build places the same folder on a real disc (--windows-program).
# Puts the Windows program and everything it loads into one folder, for the disc:
# autorun_hr.exe (stripped); every DLL that the PE import tables name, followed recursively (Qt,
# OpenSSL, ICU with its data, libzip, bzip2, zlib, the MinGW runtime); the platform plugin
# platforms/qwindows.dll; qt.conf, which points Qt at the plugin beside the program; and the
# libraries' licences. DLLs of Windows itself are left to Windows.
#
#   scripts/windows-program-folder.sh BUILD_DIR OUT_DIR     (BUILD_DIR: a build of preset windows)
set -euo pipefail
build=$(readlink -f "$1")
out=$2
cross=x86_64-w64-mingw32
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
prefix=$(cache_value AUTORUN_WINDOWS_PREFIX)
IFS=';' read -r -a dll_dirs <<<"$(cache_value AUTORUN_WINDOWS_DLL_DIRS)"
[ -f "$build/bin/autorun_hr.exe" ] || { echo "no $build/bin/autorun_hr.exe" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/platforms" "$out/licenses"
$cross-strip -o "$out/autorun_hr.exe" "$build/bin/autorun_hr.exe"
$cross-strip --strip-unneeded -o "$out/platforms/qwindows.dll" "$prefix/plugins/platforms/qwindows.dll"

# Where a DLL of the toolchain lies; nothing when it is one of Windows'.
find_dll() {
    local dir
    for dir in "${dll_dirs[@]}"; do
        find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null
    done | head -n 1
}

queue=("$out/autorun_hr.exe" "$out/platforms/qwindows.dll")
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r name; do
        [ -n "$name" ] || continue
        if [ -n "$(find "$out" -maxdepth 1 -iname "$name" -print -quit)" ]; then
            continue
        fi
        source=$(find_dll "$name")
        [ -n "$source" ] || continue
        $cross-strip --strip-unneeded -o "$out/$(basename "$source")" "$source"
        queue+=("$out/$(basename "$source")")
    done < <($cross-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
done

printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$out/qt.conf"
cp -r "$prefix/share/licenses/." "$out/licenses/"
for doc in gcc-mingw-w64-base mingw-w64-common libz-mingw-w64; do
    if [ -f "/usr/share/doc/$doc/copyright" ]; then
        cp "/usr/share/doc/$doc/copyright" "$out/licenses/$doc.copyright"
    fi
done
