#!/usr/bin/env bash
# The libraries that the Windows program (x86-64, MinGW-w64) links statically, cross-built from
# Debian's sources of the versions the Linux build uses: Qt base (only the features the windows
# and their tests use, the windows and offscreen platforms and the windowsvista style), OpenSSL's
# libcrypto, ICU's common library (its case and normalization tables compiled in, no data),
# libzip and bzip2; and GoogleTest for the Windows tests. zlib is MinGW-w64's own static one.
# They go into a cache folder outside the clone whose name is a hash of this recipe
# (scripts/toolchain-common.sh), so that a changed recipe builds afresh and an unchanged one is
# reused.
#
#   scripts/windows-toolchain.sh            builds the folder when it is missing, prints its path
#   scripts/windows-toolchain.sh --prefix   prints the path only
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
recipe_name=windows
recipe_files=("$here/windows-toolchain.sh" "$here/toolchain-common.sh")
. "$here/toolchain-common.sh"
if [ "${1:-}" = --prefix ]; then
    recipe_begin --prefix
fi

# The machine's part: the cross compiler and MinGW-w64's static zlib, Wine for the tests, a
# Croatian locale (Wine takes its code page, 1250, from it), the build machine's Qt tools (moc,
# uic, rcc of the same version) and the tools that unpack Debian's sources.
install_packages cmake ninja-build pkg-config python3 dpkg-dev g++ g++-mingw-w64-x86-64-posix \
    mingw-w64-tools libz-mingw-w64-dev wine wine64 locales qt6-base-dev qt6-base-dev-tools \
    googletest
if ! locale -a 2>/dev/null | grep -qi '^hr_HR\.utf-\?8$'; then
    $SUDO localedef -i hr_HR -f UTF-8 hr_HR.UTF-8 >&2
fi
recipe_begin "$@"

add_source_entries
step "sources"
qt_src=$(fetch qt6-base)
openssl_src=$(fetch openssl)
icu_src=$(fetch icu)
libzip_src=$(fetch libzip)
bzip2_src=$(fetch bzip2)

cross=x86_64-w64-mingw32
# Unused sections are dropped when the program is linked (--gc-sections).
sections="-ffunction-sections -fdata-sections"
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
             -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
             -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS=$sections" "-DCMAKE_CXX_FLAGS=$sections")

# bzip2's header declares function pointers for a Windows DLL loaded by hand; MinGW links it as
# any other library.
sed -i 's/^#ifdef _WIN32$/#if defined(_WIN32) \&\& !defined(__MINGW32__)/' "$bzip2_src/bzlib.h"
# shellcheck disable=SC2086  # the section flags are words of their own
build_bzip2 "$bzip2_src" $cross-gcc-posix $cross-ar -O2 $sections

# OpenSSL's libcrypto alone (the digests and the control file's envelope): no libssl, no
# programs. It reads no configuration file of its own accord: its configuration folder would be
# this build machine's prefix, a path on whatever drive the program runs from, where a file
# could load modules into it.
step "OpenSSL"
notices_before
(cd "$openssl_src" &&
    ./Configure mingw64 --cross-compile-prefix=$cross- --prefix="$prefix" --libdir=lib \
        no-shared no-tests no-autoload-config $sections &&
    make -j "$jobs" build_generated &&
    make -j "$jobs" libcrypto.a &&
    install -D -m 644 libcrypto.a "$prefix/lib/libcrypto.a" &&
    mkdir -p "$prefix/include/openssl" &&
    install -m 644 include/openssl/*.h "$prefix/include/openssl/" &&
    install -D -m 644 LICENSE.txt "$prefix/share/licenses/openssl/LICENSE.txt")
notices_from openssl "$openssl_src"

# ICU's common library alone, static: u_foldCase, u_toupper and the canonical decomposition
# have their tables compiled in, so no data is built and none is loaded. Its data loader still
# names the data library's entry point: the stub that ICU builds in place of its data (an empty
# package) goes into the common library. A cross build of ICU asks for the build machine's
# configured tree, though nothing of it runs here.
step "ICU"
notices_before
mkdir -p "$work/icu-native" "$work/icu-cross"
(cd "$work/icu-native" &&
    "$icu_src/source/configure" --disable-tests --disable-samples --disable-extras \
        --disable-tools &&
    make config/icucross.mk config/icucross.inc)
(cd "$work/icu-cross" &&
    "$icu_src/source/configure" --host=$cross --with-cross-build="$work/icu-native" \
        --prefix="$prefix" --enable-static --disable-shared --disable-tools --disable-tests \
        --disable-samples --disable-extras --disable-icuio --disable-layoutex \
        CC=$cross-gcc-posix CXX=$cross-g++-posix CFLAGS="-O2 $sections" \
        CXXFLAGS="-O2 $sections" &&
    mkdir -p lib stubdata-objects && make -j "$jobs" -C common && make -C stubdata &&
    (cd stubdata-objects && $cross-ar x "$(find .. -name 'libsicudt.a' | head -1)" &&
        $cross-ar rs ../lib/libsicuuc.a ./*) &&
    make -C common install &&
    install -D -m 644 "$icu_src/LICENSE" "$prefix/share/licenses/icu/LICENSE")
# Its headers declare the functions for a DLL unless told the library is static.
sed -i '1i /* Linked statically (scripts/windows-toolchain.sh). */\n#ifndef U_STATIC_IMPLEMENTATION\n#define U_STATIC_IMPLEMENTATION\n#endif' \
    "$prefix/include/unicode/uconfig.h"
notices_from icu "$icu_src"

build_libzip "$libzip_src" "${cmake_cross[@]}" \
    -DZLIB_LIBRARY=/usr/$cross/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$cross/include

step "GoogleTest"
cmake -S /usr/src/googletest -B "$work/googletest" "${cmake_cross[@]}" -DBUILD_GMOCK=OFF \
    -DINSTALL_GTEST=ON
cmake --build "$work/googletest" -j "$jobs"
cmake --install "$work/googletest"

# Qt base (scripts/toolchain-common.sh) with the windows platform, the windowsvista style (over
# the windows style it derives from) and the offscreen platform, and testlib for the windows'
# tests. The wintab headers are not in Debian's cleaned source (tablet events); DirectWrite 3
# does not link with MinGW's import libraries; without OpenGL its run-time choice (dynamicgl)
# must go too, or the platform plugin does not compile. The windowsvista style includes the
# input dialog's header, so that dialog stays (the Linux recipe leaves it out). The program's
# fonts come from Windows through DirectWrite, whose font engine Qt builds only with Direct2D
# (without it, GDI's letters at 150 % are thin and broken under Wine); Qt's own FreeType stays
# for the offscreen platform of the tests, which needs it. No Fusion style.
step "Qt"
notices_before
qt_configure=(
    "${qt_configure_common[@]}" -DFEATURE_testlib=ON -DFEATURE_dbus=OFF
    -DFEATURE_style_windows=ON -DFEATURE_style_windowsvista=ON -DFEATURE_style_fusion=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF
)
cmake -S "$qt_src" -B "$work/qt" "${cmake_cross[@]}" "${qt_configure[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$work/qt" -j "$jobs"
cmake --install "$work/qt"
qt_notices "$qt_src" "$work/qt" \
    "cmake -S qtbase -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF" \
    "-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$cross-gcc-posix" \
    "-DCMAKE_CXX_COMPILER=$cross-g++-posix -DQT_QMAKE_TARGET_MKSPEC=win32-g++" \
    "\"-DCMAKE_C_FLAGS=$sections\" \"-DCMAKE_CXX_FLAGS=$sections\" ${qt_configure[*]}"

recipe_end
