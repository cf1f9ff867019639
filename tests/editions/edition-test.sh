#!/usr/bin/env bash
# The edition folders through the configure step's generator and the real compiler: the
# Croatian edition's placeholders warn and put the marker into the program's texts, the demo
# edition's texts do neither, and a malformed edition stops the configure step.
#   usage: edition-test.sh SOURCE CMAKE CXX
set -euo pipefail
source=${1:?usage: edition-test.sh SOURCE CMAKE CXX}
cmake=${2:?}
cxx=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
marker="autorun_hr: built with the edition's placeholders"
failures=0

fail() {
    echo "edition-test: $*" >&2
    failures=$((failures + 1))
}

# generate NAME EDITION: the sources in $work/NAME, the configure messages in $work/NAME.log.
generate() {
    mkdir -p "$work/$1"
    "$cmake" -DSOURCE="$source" -DEDITION="$2" -DOUT="$work/$1" \
        -P "$source/tests/editions/GenerateEdition.cmake" > "$work/$1.log" 2>&1
}

# compile NAME: both sources to objects, optimised as a release is.
compile() {
    for unit in Edition BookletTitles; do
        "$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -I "$source" -c "$work/$1/$unit.cpp" \
            -o "$work/$1/$unit.o" || return 1
    done
}

# said NAME TEXT: the configure messages hold TEXT, wherever cmake broke their lines.
said() {
    tr -s ' \n' '  ' < "$work/$1.log" | grep -qF "$2"
}

has_marker() {
    grep -aqF "$marker" "$work/$1/Edition.o"
}

# The Croatian edition as it ships: every value a placeholder.
if generate hr "$source/editions/hr"; then
    grep -q "CMake Warning" "$work/hr.log" || fail "hr: no configure warning: $(cat "$work/hr.log")"
    said hr "19 bracketed placeholders" || fail "hr: not 19 placeholders: $(cat "$work/hr.log")"
    if compile hr; then
        has_marker hr || fail "hr: the marker is not in the compiled texts"
    else
        fail "hr: the generated sources do not compile"
    fi
else
    fail "hr: the configure step failed: $(cat "$work/hr.log")"
fi

# The demo edition: its own data, no warning, no marker, the titles as written.
if generate demo "$source/demo/edition"; then
    [ ! -s "$work/demo.log" ] || fail "demo: the configure step said: $(cat "$work/demo.log")"
    grep -qF 'u"Ljubav prema bližnjemu",' "$work/demo/BookletTitles.cpp" ||
        fail "demo: booklet 3's title is not in the generated titles"
    if compile demo; then
        ! has_marker demo || fail "demo: the marker is in the compiled texts"
    else
        fail "demo: the generated sources do not compile"
    fi
else
    fail "demo: the configure step failed: $(cat "$work/demo.log")"
fi

# An edition of one's own whose texts hold what C++ must escape: they compile, and one
# bracketed title alone is a placeholder.
mkdir -p "$work/own-edition"
sed -e 's/"Marija Horvat"/"Ana \\"Anka\\" Horvat \\\\ Zagreb"/' \
    "$source/demo/edition/edition.json" > "$work/own-edition/edition.json"
sed -e 's/"Put i povratak"/"[NASLOV 11]"/' \
    "$source/demo/edition/booklets.json" > "$work/own-edition/booklets.json"
if generate own "$work/own-edition"; then
    said own "1 bracketed placeholder (booklet 11)" ||
        fail "own: booklet 11 not named a placeholder: $(cat "$work/own.log")"
    grep -qF 'u"Ana \"Anka\" Horvat \\ Zagreb",' "$work/own/Edition.cpp" ||
        fail "own: the name is not escaped: $(grep Anka "$work/own/Edition.cpp")"
    compile own || fail "own: the generated sources do not compile"
    has_marker own || fail "own: the marker is not in the compiled texts"
else
    fail "own: the configure step failed: $(cat "$work/own.log")"
fi

# Editions that cannot make a program stop the configure step, naming the fault.
broken() {
    local name=$1 expected=$2
    if generate "$name" "$work/$name-edition"; then
        fail "$name: the configure step went on"
    elif ! said "$name" "$expected"; then
        fail "$name: not '$expected': $(cat "$work/$name.log")"
    fi
}
mkdir -p "$work/ten-edition" "$work/no-booklets-edition" "$work/empty-edition" \
    "$work/no-key-edition"
cp "$source/demo/edition/edition.json" "$work/ten-edition/"
sed -e '/"Put i povratak"/d' -e 's/"Nada u teškim danima",/"Nada u teškim danima"/' \
    "$source/demo/edition/booklets.json" > "$work/ten-edition/booklets.json"
broken ten "needs 11 titles"
cp "$source/demo/edition/edition.json" "$work/no-booklets-edition/"
broken no-booklets "has no booklets.json"
sed -e 's/"Tomislav Babić"/"  "/' "$source/demo/edition/edition.json" \
    > "$work/empty-edition/edition.json"
cp "$source/demo/edition/booklets.json" "$work/empty-edition/"
broken empty "secondSignatory is empty"
grep -v firstSignatory "$source/demo/edition/edition.json" > "$work/no-key-edition/edition.json"
cp "$source/demo/edition/booklets.json" "$work/no-key-edition/"
broken no-key "firstSignatory"

if [ $failures -ne 0 ]; then
    echo "edition-test: $failures failed" >&2
    exit 1
fi
echo "edition-test: the editions generate, compile and warn as they must"
