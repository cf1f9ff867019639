#!/usr/bin/env bash
# The libraries the Windows build links (x86-64, MinGW-w64), cross-built from Debian's sources of
# the versions the Linux build uses: Qt base, OpenSSL, ICU, libzip, bzip2 and GoogleTest. They
# go into a cache folder outside the clone whose name is a hash of this recipe, so that a changed
# recipe builds afresh and an unchanged one is reused.
#
#   scripts/windows-toolchain.sh            builds the folder when it is missing, prints its path
#   scripts/windows-toolchain.sh --prefix   prints the path only
#
# AUTORUN_TOOLCHAIN_CACHE names the cache (default ~/.cache/autorun-hr); AUTORUN_TOOLCHAIN_JOBS
# the parallel jobs (default: every core). The build's output goes to <folder>.log.
set -euo pipefail

script=$(readlink -f "$0")
recipe_hash=$(sha256sum "$script" | cut -c1-16)
cache_root=${AUTORUN_TOOLCHAIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/autorun-hr}
prefix=$cache_root/windows-$recipe_hash

if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The machine's part: the cross compiler, Wine for the tests, a Croatian locale (Wine takes its
# code page, 1250, from it) and the tools that unpack Debian's sources.
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 locales
          dpkg-dev)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "windows-toolchain: installing ${missing[*]}" >&2
    $SUDO apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
        "${missing[@]}" >&2
fi
if ! locale -a 2>/dev/null | grep -qi '^hr_HR\.utf-\?8$'; then
    $SUDO localedef -i hr_HR -f UTF-8 hr_HR.UTF-8 >&2
fi

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

log=$prefix.log
jobs=${AUTORUN_TOOLCHAIN_JOBS:-$(nproc)}
work=$cache_root/build-$recipe_hash
echo "windows-toolchain: building $prefix ($jobs jobs, log in $log)" >&2
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src"
exec 3>&1 >"$log" 2>&1
trap 'echo "windows-toolchain: failed, see $log" >&3' ERR
started=$SECONDS
step() {
    echo "=== $1 ($((SECONDS - started)) s) ==="
}

# What a disc's notices name for each library a Windows program folder may carry, in
# share/notices/<source package>/: `source` (the package and its Debian version), `copyright`
# (Debian's copyright file of that source, which covers the code it bundles) and `files` (what it
# installed into bin/ and plugins/, from a listing before and after its build).
installed_programs() {
    (cd "$prefix" && find bin plugins -type f 2>/dev/null | sort) || true
}
notices_from() {  # notices_from PACKAGE SOURCE_FOLDER, after the build that notices_before began
    local dir=$prefix/share/notices/$1
    install -D -m 644 "$2/debian/copyright" "$dir/copyright"
    printf '%s\t%s\n' "$1" "$(dpkg-parsechangelog -l "$2/debian/changelog" -S Version)" \
        >"$dir/source"
    installed_programs | comm -13 "$work/programs-before" - >"$dir/files"
}
notices_before() {
    installed_programs >"$work/programs-before"
}

# Source packages come from deb-src entries for the suites the binary entries name.
sources_with_src() {
    grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! sources_with_src; then
    step "deb-src entries"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" |
            $SUDO tee "/etc/apt/sources.list.d/$(basename "$f" .sources)-src.sources" >/dev/null
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            $SUDO tee /etc/apt/sources.list.d/autorun-hr-src.list >/dev/null
    fi
fi
if [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
    $SUDO apt-get update -q
fi

# Unpacks a source package (with Debian's patches) under $work/src/<package> and prints its
# folder. A mirror may lack a version's files, so each listed version is tried, newest first.
fetch() {
    local package=$1 version attempt
    for version in "" $(apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }' |
                        sort -r -V); do
        attempt=$work/src/$package${version:+-$version}
        mkdir -p "$attempt"
        if (cd "$attempt" &&
            apt-get source -q --download-only "$package${version:+=$version}" >&2 &&
            dpkg-source -x ./*.dsc unpacked >&2); then
            echo "$attempt/unpacked"
            return 0
        fi
    done
    echo "no source of $package to be had" >&2
    return 1
}
step "sources"
qt_src=$(fetch qt6-base)
openssl_src=$(fetch openssl)
icu_src=$(fetch icu)
libzip_src=$(fetch libzip)
bzip2_src=$(fetch bzip2)

cross=x86_64-w64-mingw32
toolchain=$work/toolchain.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cross-gcc-posix)
set(CMAKE_CXX_COMPILER $cross-g++-posix)
set(CMAKE_RC_COMPILER $cross-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$cross $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cmake_cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

step "bzip2"
notices_before
# Its header declares function pointers for a Windows DLL loaded by hand; MinGW links it as
# any other library.
sed -i 's/^#ifdef _WIN32$/#if defined(_WIN32) \&\& !defined(__MINGW32__)/' "$bzip2_src/bzlib.h"
(cd "$bzip2_src" &&
    $cross-gcc-posix -O2 -D_FILE_OFFSET_BITS=64 -shared -o libbz2-1.dll \
        blocksort.c huffman.c crctable.c randtable.c compress.c decompress.c bzlib.c \
        -Wl,--out-implib,libbz2.dll.a &&
    install -D -m 644 bzlib.h "$prefix/include/bzlib.h" &&
    install -D -m 755 libbz2-1.dll "$prefix/bin/libbz2-1.dll" &&
    install -D -m 644 libbz2.dll.a "$prefix/lib/libbz2.dll.a" &&
    install -D -m 644 LICENSE "$prefix/share/licenses/bzip2/LICENSE")
notices_from bzip2 "$bzip2_src"

step "OpenSSL"
notices_before
(cd "$openssl_src" &&
    ./Configure mingw64 --cross-compile-prefix=$cross- --prefix="$prefix" --libdir=lib \
        shared no-tests &&
    make -j "$jobs" build_sw &&
    make install_sw &&
    install -D -m 644 LICENSE.txt "$prefix/share/licenses/openssl/LICENSE.txt")
notices_from openssl "$openssl_src"

step "ICU (tools for the build machine)"
mkdir -p "$work/icu-native" "$work/icu-cross"
(cd "$work/icu-native" &&
    "$icu_src/source/configure" --disable-tests --disable-samples --disable-extras &&
    make -j "$jobs")
step "ICU"
notices_before
(cd "$work/icu-cross" &&
    "$icu_src/source/configure" --host=$cross --with-cross-build="$work/icu-native" \
        --prefix="$prefix" --disable-tests --disable-samples --disable-extras \
        CC=$cross-gcc-posix CXX=$cross-g++-posix &&
    make -j "$jobs" &&
    make install &&
    install -D -m 644 "$icu_src/LICENSE" "$prefix/share/licenses/icu/LICENSE")
notices_from icu "$icu_src"

step "libzip"
notices_before
cmake -S "$libzip_src" -B "$work/libzip" "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=ON -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
cmake --build "$work/libzip" -j "$jobs"
cmake --install "$work/libzip"
install -D -m 644 "$libzip_src/LICENSE" "$prefix/share/licenses/libzip/LICENSE"
notices_from libzip "$libzip_src"

step "GoogleTest"
cmake -S /usr/src/googletest -B "$work/googletest" "${cmake_cross[@]}" -DBUILD_GMOCK=ON \
    -DINSTALL_GTEST=ON
cmake --build "$work/googletest" -j "$jobs"
cmake --install "$work/googletest"

step "Qt"
notices_before
# The wintab headers are not in Debian's cleaned source (tablet events); DirectWrite 3 does not
# link with MinGW's import libraries. The program needs no OpenGL, D-Bus, SQL, network or print
# support of Qt's own; without OpenGL, its run-time choice (dynamicgl) must go too, or the
# platform plugin does not compile.
cmake -S "$qt_src" -B "$work/qt" "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF
cmake --build "$work/qt" -j "$jobs"
cmake --install "$work/qt"
for f in LICENSES/LGPL-3.0-only.txt LICENSES/GPL-3.0-only.txt LICENSES/GPL-2.0-only.txt; do
    if [ -f "$qt_src/$f" ]; then
        install -D -m 644 "$qt_src/$f" "$prefix/share/licenses/qt/$(basename "$f")"
    fi
done
notices_from qt6-base "$qt_src"

step "done"
times
rm -rf "$work"
touch "$prefix/.complete"
exec 1>&3 2>&3
echo "$prefix"
