#!/usr/bin/env bash
# Fails when a tracked C++ file or template (*.cpp.in, *.h.in) includes a header of a layer above
# its own or beside it (README.md, Layout), a quoted header that is neither a tracked file nor one
# the build generates, when persist or texts include more than the standard library, or when Qt
# is included outside the windows, their tests and benchmarks, and the demo's PDF renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each part of the program may include, itself first: the libraries its CMake target links
# (persist, platform and texts link none of ours; disctool's commands stand on its building
# steps, and both on its io).
declare -A may_include=(
    [persist]="persist"
    [platform]="platform"
    [texts]="texts"
    [search]="search persist platform texts"
    [verify]="verify persist platform texts"
    [app]="app persist platform texts search verify"
    [windows]="windows app persist platform texts search verify"
    [disctool]="disctool disctool_building disctool_io persist platform texts search verify"
    [disctool_building]="disctool_building disctool_io persist platform texts search verify"
    [disctool_io]="disctool_io persist platform texts search"
)
std_only="persist texts"
# Folders where Qt is at home (prefixes of the file paths).
qt_folders=(app/windows/ app/main.cpp demo/pdfrender/ tests/app/windows/ tests/e2e/ tests/rigs/x-session/
    bench/app/ bench/wine/)

# Sets part to the part of the program a path inside the repository belongs to; empty for
# tests, benchmarks and the rest, which may include any part.
part_of() {
    case "$1" in
        app/windows/* | app/main.cpp) part=windows ;;
        app/*) part=app ;;
        tools/disctool/building/*) part=disctool_building ;;
        tools/disctool/io/*) part=disctool_io ;;
        tools/disctool/*) part=disctool ;;
        persist/* | platform/* | texts/* | search/* | verify/*) part="${1%%/*}" ;;
        *) part="" ;;
    esac
}

qt_allowed() {
    local folder
    for folder in "${qt_folders[@]}"; do
        [[ "$1" == "$folder"* ]] && return 0
    done
    return 1
}

# Every tracked file, and the headers the build makes: from a template (cmake/NAME.h.in gives
# NAME.h) or, as ui_NAME.h, from a Designer form NAME.ui beside the file that includes it.
declare -A tracked=()
declare -A generated=()
while IFS= read -r path; do
    tracked[$path]=1
    if [[ "$path" == *.h.in ]]; then
        name="${path##*/}"
        generated[${name%.in}]=1
    fi
done < <(git ls-files)

# Sets header_path to the tracked file a quoted include names, found as the compiler looks: beside
# the including file, else from the repository root; empty when it names none.
find_header() {
    local file="$1" header="$2" candidate
    header_path=""
    for candidate in "${file%/*}/$header" "$header"; do
        # "." and ".." components resolved (a tracked path has none).
        if [[ "$candidate" == *./* ]]; then
            candidate="$(realpath -m --relative-to=. "$candidate")"
        fi
        if [ -n "${tracked[$candidate]+x}" ]; then
            header_path="$candidate"
            return
        fi
    done
}

# Whether a quoted include that names no tracked file is one the build generates for the file.
is_generated() {
    local file="$1" header="$2" form
    if [[ "$header" != */* && -n "${generated[$header]+x}" ]]; then
        return 0
    fi
    if [[ "$header" =~ ^ui_(.+)\.h$ ]]; then
        form="${file%/*}/${BASH_REMATCH[1]}.ui"
        [ -n "${tracked[$form]+x}" ] && return 0
    fi
    return 1
}

faults=0
fault() {
    echo "check-layers: $1" >&2
    faults=$((faults + 1))
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)([>"])'
qt_re='^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*(\.h)?$|ui_)'
sources=('*.cpp' '*.h' '*.c' '*.cpp.in' '*.h.in')
while IFS= read -r line; do
    file="${line%%:*}"
    line="${line#*:}"
    number="${line%%:*}"
    text="${line#*:}"
    [[ "$text" =~ $include_re ]] || continue
    delimiter="${BASH_REMATCH[1]}"
    header="${BASH_REMATCH[2]}"
    where="$file:$number: #include $delimiter$header${BASH_REMATCH[3]}"
    if [[ "$header" =~ $qt_re || "${header##*/}" =~ ^ui_ ]] && ! qt_allowed "$file"; then
        fault "$where: Qt outside the windows"
    fi
    part_of "$file"
    file_part="$part"
    [ -n "$file_part" ] || continue
    if [ "$delimiter" = "<" ]; then
        # The standard library's headers carry no extension and no folder.
        if [[ " $std_only " == *" $file_part "* && "$header" == *[./]* ]]; then
            fault "$where: $file_part uses the standard library only"
        fi
        continue
    fi
    # A quoted header is a tracked file, named from the repository root or beside the file, or a
    # header the build generates for the file. Anything else would be found on some include path
    # we do not check (a library's header quoted, a file left out of the repository).
    find_header "$file" "$header"
    if [ -n "$header_path" ]; then
        part_of "$header_path"
    elif is_generated "$file" "$header"; then
        continue
    else
        fault "$where: no tracked file is $header (a library's header goes in <>)"
        continue
    fi
    if [ -z "$part" ]; then
        fault "$where: $file_part includes a header from outside the program"
    elif [[ " ${may_include[$file_part]} " != *" $part "* ]]; then
        fault "$where: $file_part may not include $part (a layer above or beside it)"
    fi
done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include' -- "${sources[@]}")

if [ $faults -ne 0 ]; then
    echo "check-layers: $faults includes break the layers" >&2
    exit 1
fi
echo "check-layers: the includes of $(git ls-files -- "${sources[@]}" | wc -l) files keep the layers"
