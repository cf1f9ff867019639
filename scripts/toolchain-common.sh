# The part that the toolchain recipes share (sourced, not run): the cache folder named by a hash
# of the recipe, the machine's packages, Debian's source packages, the notices of what a recipe
# builds, and the Qt base that both programs link statically (the features every platform leaves
# out, and its notices). A recipe sets `recipe_name` (the folder's prefix) and `recipe_files` (every
# file its hash covers: itself and this file), then sources this file:
#
#   recipe_name=linux; recipe_files=("$0" "$(dirname "$0")/toolchain-common.sh")
#   . "$(dirname "$0")/toolchain-common.sh"
#   recipe_begin "$@"          # --prefix prints the folder and exits; a complete folder too
#
# AUTORUN_TOOLCHAIN_CACHE names the cache (default ~/.cache/autorun-hr); AUTORUN_TOOLCHAIN_WORK
# the folder of a build's sources and objects, removed at its end (default: the cache; a RAM
# disk such as /dev/shm spares a small disk the 2 GB of Qt's build); AUTORUN_TOOLCHAIN_JOBS the
# parallel jobs (default: every core). A build's output goes to <folder>.log.

recipe_hash=$(cat "${recipe_files[@]}" | sha256sum | cut -c1-16)
cache_root=${AUTORUN_TOOLCHAIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/autorun-hr}
prefix=$cache_root/$recipe_name-$recipe_hash
work=${AUTORUN_TOOLCHAIN_WORK:-$cache_root}/build-$recipe_name-$recipe_hash
jobs=${AUTORUN_TOOLCHAIN_JOBS:-$(nproc)}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Installs the Debian packages named that are missing.
install_packages() {
    local p missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "$recipe_name-toolchain: installing ${missing[*]}" >&2
        $SUDO apt-get update -q >&2
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
            "${missing[@]}" >&2
    fi
}

# `--prefix` prints the folder and exits; so does a complete folder. Otherwise the folder and
# its work folder are made afresh and the output goes to the log (the caller's standard output
# stays on descriptor 3 for recipe_end).
recipe_begin() {
    if [ "${1:-}" = --prefix ] || [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        exit 0
    fi
    log=$prefix.log
    echo "$recipe_name-toolchain: building $prefix ($jobs jobs, log in $log)" >&2
    rm -rf "$prefix" "$work"
    mkdir -p "$prefix" "$work/src"
    exec 3>&1 >"$log" 2>&1
    trap 'echo "$recipe_name-toolchain: failed, see $log" >&3' ERR
    started=$SECONDS
}
step() {
    echo "=== $1 ($((SECONDS - started)) s) ==="
}
recipe_end() {
    step "done"
    times
    rm -rf "$work"
    touch "$prefix/.complete"
    exec 1>&3 2>&3
    echo "$prefix"
}

# What a disc's notices name for each library a recipe builds, in share/notices/<source
# package>/: `source` (the package and its Debian version), `copyright` (Debian's copyright
# file of that source, which covers the code it bundles) and `files` (what it installed into
# bin/ and plugins/, from a listing before and after its build).
installed_programs() {
    (cd "$prefix" && find bin plugins -type f 2>/dev/null | sort) || true
}
notices_before() {
    installed_programs >"$work/programs-before"
}
notices_from() {  # notices_from PACKAGE SOURCE_FOLDER, after the build that notices_before began
    local dir=$prefix/share/notices/$1
    install -D -m 644 "$2/debian/copyright" "$dir/copyright"
    printf '%s\t%s\n' "$1" "$(dpkg-parsechangelog -l "$2/debian/changelog" -S Version)" \
        >"$dir/source"
    installed_programs | comm -13 "$work/programs-before" - >"$dir/files"
}

# bzip2's library alone, static, built with the compiler and archiver given (its makefile would
# build its programs too):   build_bzip2 SOURCE_FOLDER CC AR CFLAGS...
build_bzip2() {
    local src=$1 cc=$2 ar=$3
    shift 3
    step "bzip2"
    notices_before
    (cd "$src" &&
        $cc "$@" -D_FILE_OFFSET_BITS=64 -c \
            blocksort.c huffman.c crctable.c randtable.c compress.c decompress.c bzlib.c &&
        $ar rcs libbz2.a blocksort.o huffman.o crctable.o randtable.o compress.o decompress.o \
            bzlib.o &&
        install -D -m 644 bzlib.h "$prefix/include/bzlib.h" &&
        install -D -m 644 libbz2.a "$prefix/lib/libbz2.a" &&
        install -D -m 644 LICENSE "$prefix/share/licenses/bzip2/LICENSE")
    notices_from bzip2 "$src"
}

# libzip reads the disc's archive: deflate and bzip2, no encryption (no crypto library).
#   build_libzip SOURCE_FOLDER CMAKE_ARGUMENTS...
build_libzip() {
    local src=$1
    shift
    step "libzip"
    notices_before
    cmake -S "$src" -B "$work/libzip" "$@" \
        -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=ON -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    cmake --build "$work/libzip" -j "$jobs"
    cmake --install "$work/libzip"
    install -D -m 644 "$src/LICENSE" "$prefix/share/licenses/libzip/LICENSE"
    notices_from libzip "$src"
}

# Source packages come from deb-src entries for the suites the binary entries name.
add_source_entries() {
    if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
    then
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
}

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

# Qt's licence texts, beside the notices.
install_qt_licences() {  # install_qt_licences SOURCE_FOLDER
    local f
    for f in LICENSES/LGPL-3.0-only.txt LICENSES/GPL-3.0-only.txt LICENSES/GPL-2.0-only.txt; do
        if [ -f "$1/$f" ]; then
            install -D -m 644 "$1/$f" "$prefix/share/licenses/qt/$(basename "$f")"
        fi
    done
}

# The third-party parts of a Qt module that its build compiled: each qt_attribution.json whose
# folder holds a compiled source (compile_commands.json), as "name, version: licence" and its
# copyright lines.
qt_attributions() {  # qt_attributions SOURCE_FOLDER BUILD_FOLDER
    python3 - "$1" "$2" <<'PY'
import json, os, sys
source, build = sys.argv[1:3]
compiled = {os.path.realpath(c["file"]) for c in json.load(open(f"{build}/compile_commands.json"))}
for folder, _, files in sorted(os.walk(source)):
    if "qt_attribution.json" not in files:
        continue
    real = os.path.realpath(folder) + os.sep
    if not any(f.startswith(real) for f in compiled):
        continue
    entries = json.loads(open(os.path.join(folder, "qt_attribution.json")).read(), strict=False)
    for e in entries if isinstance(entries, list) else [entries]:
        version = f" {e['Version']}" if e.get("Version") else ""
        print(f"{e.get('Name', e.get('Id'))}{version}: {e.get('License', '?')}")
        copyright = e.get("Copyright", "")
        for line in (copyright if isinstance(copyright, list) else copyright.splitlines()):
            if line.strip():
                print(f"    {line.strip()}")
PY
}

# Qt base as both programs have it: static, optimised for size, without what no window of the
# program uses, with Qt's own copies of PCRE2, HarfBuzz, libpng and double-conversion linked
# in. Each recipe adds its platform, its style, and what its platform needs besides (testlib for
# the tests, the input dialog for the windowsvista style).
qt_configure_common=(
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_optimize_size=ON
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_egl=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF -DFEATURE_gtk3=OFF
    -DFEATURE_libudev=OFF -DFEATURE_evdev=OFF -DFEATURE_libinput=OFF -DFEATURE_tslib=OFF
    -DFEATURE_mtdev=OFF -DFEATURE_eglfs=OFF -DFEATURE_linuxfb=OFF -DFEATURE_vnc=OFF
    -DFEATURE_kms=OFF -DFEATURE_gbm=OFF -DFEATURE_xcb_sm=OFF -DFEATURE_sessionmanager=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_zstd=OFF
    -DFEATURE_journald=OFF -DFEATURE_backtrace=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    -DFEATURE_process=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
    -DFEATURE_androiddeployqt=OFF -DFEATURE_mimetype_database=OFF
    -DFEATURE_pdf=OFF -DFEATURE_movie=OFF -DFEATURE_imageformat_bmp=OFF
    -DFEATURE_imageformat_ppm=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF -DFEATURE_syntaxhighlighter=OFF -DFEATURE_raster_64bit=OFF
    -DFEATURE_raster_fp=OFF -DFEATURE_filesystemmodel=OFF
    -DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF
    -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF -DFEATURE_undoview=OFF -DFEATURE_columnview=OFF
    -DFEATURE_fscompleter=OFF -DFEATURE_errormessage=OFF
    -DFEATURE_splashscreen=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_fontcombobox=OFF
    -DFEATURE_graphicsview=OFF -DFEATURE_tablewidget=OFF -DFEATURE_treewidget=OFF
)

# What the notices name of the Qt base a recipe built, in share/notices/qt6-base/ beside its
# source and copyright: the configure line (`configure`) and the third-party code compiled into
# this build (`bundled`); Qt's licence texts in share/licenses/qt. After the build that
# notices_before began.
qt_notices() {  # qt_notices SOURCE_FOLDER BUILD_FOLDER CONFIGURE_LINE...
    local source=$1 build=$2
    shift 2
    install_qt_licences "$source"
    notices_from qt6-base "$source"
    printf '%s\n' "$@" >"$prefix/share/notices/qt6-base/configure"
    qt_attributions "$source" "$build" >"$prefix/share/notices/qt6-base/bundled"
}
