#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Idempotent: installs only
# what is missing, and refreshes the package lists only when a package cannot be found.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format-16 clang-tidy-14 git ccache
    # libraries
    libgtest-dev libgmock-dev libbenchmark-dev
    libssl-dev libicu-dev libzip-dev nlohmann-json3-dev libgumbo-dev
    # faultfs, the FUSE file system of faults the tests mount (tests/faultfs)
    libfuse3-dev fuse3
    # the Linux program folder's launcher, linked statically against musl's small C library so
    # that it starts on any x86-64 Linux in a few tens of KiB (app/windows/program-folder)
    musl-tools
    # the windows: Qt Widgets, the pictures rendered at build time, the windows' font faces
    qt6-base-dev qt6-base-dev-tools librsvg2-bin fonts-liberation fonts-wine fonts-dejavu-core
    # the windows' faces are found through fontconfig (app/windows)
    libfontconfig-dev
    # the Windows program's icon, made from its picture at build time, and the check of its
    # resources (icotool, wrestool)
    icoutils
    # the program's folder on the disc: Qt's Wayland plugin beside its xcb one
    qt6-wayland
    # the demo edition: its pictures (ImageMagick); its PDFs use Qt and the fonts above
    imagemagick
    # the Debian package (cpack's dependency list comes from dpkg-shlibdeps), its manual pages,
    # its check and disctool's bash completion
    dpkg-dev file scdoc lintian man-db bash-completion
    # real parts the tests drive
    openssl zip unzip xorriso mmdebstrap patchelf weston desktop-file-utils xdg-utils libfile-mimeinfo-perl cups cups-client printer-driver-cups-pdf poppler-utils
    # the X session of the end-to-end tests, the start-up benchmark, the guides' screenshots and
    # the demo without a display (ImageMagick and Qt above)
    xvfb xauth openbox xdotool x11-utils x11-xkb-utils libx11-dev
    # what a screen reader finds of the windows (AT-SPI, in a D-Bus session of the test's own)
    at-spi2-core dbus python3-pyatspi
    # the frameless windows' hints to an X11 window manager
    libxcb1-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}" >&2
need_update=0
for p in "${missing[@]}"; do
    # A package with no candidate is not in the local lists yet.
    if ! apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [^(]'; then
        need_update=1
        break
    fi
done
if [ $need_update -eq 1 ]; then
    $SUDO apt-get update -q
fi
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
