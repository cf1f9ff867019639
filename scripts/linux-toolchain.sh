#!/usr/bin/env bash
# The libraries that the disc's Linux program links statically, built natively from Debian's
# sources of the versions the rest of the build uses: Qt base and Qt's Wayland client (only the
# features the windows use), libzip, bzip2 and zlib. OpenSSL and ICU come as Debian's own
# static libraries (libssl-dev, libicu-dev). They go into a cache folder outside the clone whose
# name is a hash of this recipe (scripts/toolchain-common.sh), so that a changed recipe builds
# afresh and an unchanged one is reused. The debug and test builds keep Debian's shared Qt.
#
#   scripts/linux-toolchain.sh            builds the folder when it is missing, prints its path
#   scripts/linux-toolchain.sh --prefix   prints the path only
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
recipe_name=linux
recipe_files=("$here/linux-toolchain.sh" "$here/toolchain-common.sh")
. "$here/toolchain-common.sh"
if [ "${1:-}" = --prefix ]; then
    recipe_begin --prefix
fi

# The machine's part: the headers of the shared libraries that stay the user's system's (X and
# xcb, xkbcommon, Wayland, fontconfig and freetype), D-Bus's (loaded at run time only) and
# AT-SPI's (the screen readers' bus, whose constants the bridge takes), the static OpenSSL and
# ICU, and the tools that unpack Debian's sources.
install_packages cmake ninja-build g++ pkg-config dpkg-dev libssl-dev libicu-dev \
    libx11-dev libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev \
    libxcb-keysyms1-dev libxcb-randr0-dev libxcb-render-util0-dev libxcb-render0-dev \
    libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev libxcb-xfixes0-dev libxcb-xkb-dev \
    libxcb-xinput-dev libxcb-util-dev libxkbcommon-dev libxkbcommon-x11-dev libfontconfig-dev \
    libfreetype-dev libdbus-1-dev libatspi2.0-dev libwayland-dev libwayland-bin
recipe_begin "$@"

add_source_entries
step "sources"
qt_src=$(fetch qt6-base)
wayland_src=$(fetch qt6-wayland)
libzip_src=$(fetch libzip)
bzip2_src=$(fetch bzip2)
zlib_src=$(fetch zlib)
dbus_src=$(fetch dbus)

# libdbus for a screen reader (Qt loads it only when asked), without systemd: it needs only the
# C library.
build_libdbus() {
    (cd "$dbus_src" &&
        ./configure --prefix="$prefix" --disable-systemd --disable-tests --without-x \
            --disable-xml-docs --disable-doxygen-docs --disable-ducktype-docs \
            --disable-selinux --disable-apparmor --disable-libaudit --disable-static \
            --enable-shared CFLAGS="-O2" &&
        make -C dbus -j "$jobs" libdbus-1.la &&
        install -D -m 644 dbus/.libs/libdbus-1.so.3.* "$prefix/lib/dbus/libdbus-1.so.3" &&
        strip --strip-unneeded "$prefix/lib/dbus/libdbus-1.so.3")
}

# Unused sections are dropped when the program is linked (--gc-sections).
sections="-ffunction-sections -fdata-sections"
cmake_native=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
              -DCMAKE_POSITION_INDEPENDENT_CODE=ON
              "-DCMAKE_C_FLAGS=$sections" "-DCMAKE_CXX_FLAGS=$sections")

# zlib and bzip2: static only, so that libzip and the program find no shared copy here.
step "zlib"
notices_before
(cd "$zlib_src" &&
    CFLAGS="-O2 -fPIC $sections" ./configure --static --prefix="$prefix" --libdir="$prefix/lib" &&
    make -j "$jobs" libz.a &&
    make install &&
    mkdir -p "$prefix/share/licenses/zlib" &&
    if [ -f LICENSE ]; then cp LICENSE "$prefix/share/licenses/zlib/LICENSE"
    else sed -n '/Copyright notice:/,$p' README >"$prefix/share/licenses/zlib/LICENSE"; fi)
notices_from zlib "$zlib_src"

# shellcheck disable=SC2086  # the section flags are words of their own
build_bzip2 "$bzip2_src" gcc ar -O2 -fPIC $sections
build_libzip "$libzip_src" "${cmake_native[@]}"

step "libdbus"
notices_before
build_libdbus
notices_from dbus "$dbus_src"

# Qt base (scripts/toolchain-common.sh) with the xcb platform (with Xlib: the window's WM_NAME
# and the desktop's cursor theme), D-Bus only for a screen reader (the AT-SPI bridge) and loaded
# when one is asked for (dbus_linked off), the offscreen platform; fontconfig over the system's
# freetype. The Fusion style; no testlib (the tests run on Debian's shared Qt).
step "Qt"
notices_before
qt_configure=(
    "${qt_configure_common[@]}" -DFEATURE_testlib=OFF -DFEATURE_style_windows=OFF
    -DFEATURE_inputdialog=OFF
    -DFEATURE_dbus=ON -DFEATURE_dbus_linked=OFF -DFEATURE_accessibility_atspi_bridge=ON
    -DFEATURE_xcb=ON -DFEATURE_xlib=ON -DFEATURE_xcb_xlib=ON -DFEATURE_system_xcb_xinput=ON
    -DFEATURE_xkbcommon=ON -DFEATURE_fontconfig=ON -DFEATURE_system_freetype=ON
)
cmake -S "$qt_src" -B "$work/qt" "${cmake_native[@]}" "${qt_configure[@]}" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$work/qt" -j "$jobs"
cmake --install "$work/qt"
qt_notices "$qt_src" "$work/qt" \
    "cmake -S qtbase -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF" \
    "-DCMAKE_POSITION_INDEPENDENT_CODE=ON \"-DCMAKE_C_FLAGS=$sections\"" \
    "\"-DCMAKE_CXX_FLAGS=$sections\" ${qt_configure[*]}"

# Qt's Wayland client (static), for a desktop without X: the xdg-shell integration and the
# client-side decoration; no compositor, no OpenGL.
step "Qt Wayland"
notices_before
cmake -S "$wayland_src" -B "$work/qtwayland" "${cmake_native[@]}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_wayland_server=OFF \
    -DFEATURE_wayland_client=ON -DFEATURE_wayland_egl=OFF -DFEATURE_wayland_brcm=OFF \
    -DFEATURE_wayland_drm_egl_server_buffer=OFF -DFEATURE_wayland_vulkan_server_buffer=OFF \
    -DFEATURE_wayland_dmabuf_server_buffer=OFF -DFEATURE_wayland_shm_emulation_server_buffer=OFF
cmake --build "$work/qtwayland" -j "$jobs"
cmake --install "$work/qtwayland"
notices_from qt6-wayland "$wayland_src"
qt_attributions "$wayland_src" "$work/qtwayland" >"$prefix/share/notices/qt6-wayland/bundled"

recipe_end
