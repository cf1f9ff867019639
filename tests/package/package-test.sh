#!/bin/sh
# Builds the Debian package of the build tree BUILD with cpack, checks it with lintian (no error
# and no warning) and its declared dependencies, unpacks it with dpkg -x into a fresh folder and
# runs its programs, manual pages and bash completion from there, with an environment that names
# nothing of the build tree.
#   usage: package-test.sh BUILD VERSION HAS_PROGRAM   (HAS_PROGRAM: 1 when autorun_hr is built)
set -eu
build=${1:?usage: package-test.sh BUILD VERSION HAS_PROGRAM}
version=${2:?}
has_program=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "package-test: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed"
fi
set -- "$work"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1

dpkg-deb --field "$deb" Package Version Depends > "$work/fields"
grep -qx "Package: autorun-hr" "$work/fields" || fail "package name: $(cat "$work/fields")"
grep -qx "Version: $version" "$work/fields" || fail "version: $(cat "$work/fields")"
# The libraries the programs link, as dpkg-shlibdeps found them.
for library in libc6 libstdc++6 libssl libicu; do
    grep -q "^Depends:.*\b$library" "$work/fields" || fail "no dependency on $library: $(cat "$work/fields")"
done

# Debian's own judgement of the package: no E: and no W: tag.
command -v lintian > /dev/null || fail "no lintian (scripts/install-deps.sh installs it)"
if ! lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
    grep -q '^[EW]: ' "$work/lintian"; then
    cat "$work/lintian" >&2
    fail "lintian found faults in $(basename "$deb")"
fi

dpkg -x "$deb" "$work/root"
bin="$work/root/usr/bin"
[ -x "$bin/disctool" ] || fail "no usr/bin/disctool in the package"
docs="$work/root/usr/share/doc/autorun-hr"
for guide in README.md publisher-guide.md user-guide.md images/main-window.png; do
    [ -s "$docs/$guide" ] || fail "no usr/share/doc/autorun-hr/$guide in the package"
done

# The copyright file in the machine-readable format, the changelog of this version.
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$docs/copyright" || fail "the copyright file is not in the machine-readable format"
changelog_version=$(dpkg-parsechangelog -l "$docs/changelog.gz" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's last version is $changelog_version"

run() {
    # A clean environment and a folder of its own: nothing points back at the build tree.
    (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" QT_QPA_PLATFORM=offscreen "$@")
}

run "$bin/disctool" --help > "$work/help" || fail "disctool --help failed"
grep -q "^usage: disctool" "$work/help" || fail "disctool --help: $(cat "$work/help")"

# disctool --version prints the package's version, exactly that line, and succeeds.
status=0
run "$bin/disctool" --version > "$work/version" 2>&1 || status=$?
[ $status -eq 0 ] || fail "disctool --version exited $status: $(cat "$work/version")"
[ "$(cat "$work/version")" = "disctool $version" ] || fail "disctool --version: $(cat "$work/version")"

# The manual pages, as man shows them: each names its program, disctool's every command.
man_dir="$work/root/usr/share/man/man1"
for page in disctool autorun_hr; do
    [ -s "$man_dir/$page.1.gz" ] || fail "no usr/share/man/man1/$page.1.gz in the package"
    run env MANWIDTH=80 man -l "$man_dir/$page.1.gz" > "$work/$page.man" 2> "$work/$page.man-errors" ||
        fail "man $page: $(cat "$work/$page.man-errors")"
    grep -q "^NAME" "$work/$page.man" && grep -q "^       $page - " "$work/$page.man" ||
        fail "man $page: $(head -n 5 "$work/$page.man")"
    # No scdoc markup shown as it stands: scdoc leaves an underscore or asterisk that follows a
    # word's other characters (128+_N_) as text.
    ! grep -nE '(^|[^[:alnum:]_])([_*])[[:alnum:]][^[:space:]]*\2([^[:alnum:]_]|$)' \
        "$work/$page.man" > "$work/$page.markup" ||
        fail "man $page shows scdoc markup: $(cat "$work/$page.markup")"
done
commands=$(awk '/^commands:$/ { listed = 1; next } /^$/ { listed = 0 }
    listed { print $1 }' "$work/help")
[ -n "$commands" ] || fail "disctool --help lists no command"
for command in $commands; do
    grep -q "^       $command\b" "$work/disctool.man" || fail "man disctool has no command $command"
    # Each option of the command's help is described in the page.
    for option in $(run "$bin/disctool" "$command" --help | awk '/^options:$/ { listed = 1; next }
        /^$/ { listed = 0 } listed && /^  --/ { print $1 }'); do
        grep -q "^ *$option\b" "$work/disctool.man" || fail "man disctool has no $command $option"
    done
done

# The completion, loaded as bash-completion loads it, offers the commands and build's options.
completion="$work/root/usr/share/bash-completion/completions/disctool"
[ -s "$completion" ] || fail "no usr/share/bash-completion/completions/disctool in the package"
complete_words() {
    run env PATH="$bin:/usr/bin:/bin" bash -c '
        . /usr/share/bash-completion/bash_completion
        . "$0"
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _disctool
        printf "%s\n" "${COMPREPLY[@]}" | sort' "$completion" "$@"
}
[ "$(complete_words disctool "")" = "$(printf '%s\n' $commands help | sort)" ] ||
    fail "completion of the commands: $(complete_words disctool "" | tr '\n' ' ')"
[ "$(complete_words disctool build src out --re)" = "--replace" ] ||
    fail "completion of build --re: $(complete_words disctool build src out --re)"
[ "$(complete_words disctool verify --f)" = "--full" ] ||
    fail "completion of verify --f: $(complete_words disctool verify --f)"

if [ "$has_program" = 1 ]; then
    [ -x "$bin/autorun_hr" ] || fail "no usr/bin/autorun_hr in the package"
    run "$bin/autorun_hr" --version > "$work/program" 2>&1 || fail "autorun_hr --version: $(cat "$work/program")"
    grep -qx "autorun_hr $version" "$work/program" || fail "autorun_hr --version: $(cat "$work/program")"
fi
echo "package-test: $(basename "$deb") passes lintian and installs; its programs, manual pages and completion work"
