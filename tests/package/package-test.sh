#!/bin/sh
# Builds the Debian package of the build tree BUILD with cpack, checks its declared
# dependencies, unpacks it with dpkg -x into a fresh folder and runs its programs from there,
# with an environment that names nothing of the build tree.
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

dpkg -x "$deb" "$work/root"
bin="$work/root/usr/bin"
[ -x "$bin/disctool" ] || fail "no usr/bin/disctool in the package"
docs="$work/root/usr/share/doc/autorun-hr"
for guide in README.md publisher-guide.md user-guide.md images/main-window.png; do
    [ -s "$docs/$guide" ] || fail "no usr/share/doc/autorun-hr/$guide in the package"
done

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

if [ "$has_program" = 1 ]; then
    [ -x "$bin/autorun_hr" ] || fail "no usr/bin/autorun_hr in the package"
    run "$bin/autorun_hr" --version > "$work/program" 2>&1 || fail "autorun_hr --version: $(cat "$work/program")"
    grep -qx "autorun_hr $version" "$work/program" || fail "autorun_hr --version: $(cat "$work/program")"
fi
echo "package-test: $(basename "$deb") installs; its programs run"
