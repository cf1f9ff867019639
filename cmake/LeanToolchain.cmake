# The disc's Linux program (the preset "release", and the lean program that the normal build
# makes for its disc tests): one executable linked statically against the Qt, libzip, bzip2 and
# zlib of scripts/linux-toolchain.sh, Debian's static OpenSSL and ICU, and the C++ runtime, with
# the sections nothing uses dropped. What stays shared is the C library with its loader, and
# what must come from the user's desktop: X and xcb, xkbcommon, Wayland, fontconfig, freetype.

# The cache folder of the current recipe, unless named (-DAUTORUN_LEAN_PREFIX=...); a build tree
# keeps the folder it was configured with, so a changed recipe asks for a fresh configuration.
execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/linux-toolchain.sh --prefix
    OUTPUT_VARIABLE recipe_prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT AUTORUN_LEAN_PREFIX)
    if(NOT EXISTS ${recipe_prefix}/.complete)
        message(FATAL_ERROR "The static libraries are missing from ${recipe_prefix}: "
                            "run scripts/linux-toolchain.sh first")
    endif()
    set(AUTORUN_LEAN_PREFIX ${recipe_prefix} CACHE PATH "The program's static libraries")
    set(AUTORUN_LEAN_RECIPE_PREFIX ${recipe_prefix} CACHE INTERNAL "The recipe's folder")
endif()
if(AUTORUN_LEAN_PREFIX STREQUAL AUTORUN_LEAN_RECIPE_PREFIX AND
   NOT recipe_prefix STREQUAL AUTORUN_LEAN_PREFIX)
    message(FATAL_ERROR "This build tree's static libraries (${AUTORUN_LEAN_PREFIX}) are an "
                        "older recipe's; scripts/linux-toolchain.sh now builds them into "
                        "${recipe_prefix}. Run it, then configure this tree with --fresh")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES AUTORUN_LEAN_PREFIX)

list(PREPEND CMAKE_PREFIX_PATH ${AUTORUN_LEAN_PREFIX})
# libzip's static library names its own libraries only among its private ones.
set(ENV{PKG_CONFIG_PATH} ${AUTORUN_LEAN_PREFIX}/lib/pkgconfig)
set(PKG_CONFIG_ARGN --static)
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(ICU_UC_LIBRARY_RELEASE /usr/lib/x86_64-linux-gnu/libicuuc.a CACHE FILEPATH
    "ICU's common library, static: the case tables are compiled in, no data file is needed")
set(ICU_DATA_LIBRARY_RELEASE /usr/lib/x86_64-linux-gnu/libicudata.a CACHE FILEPATH
    "ICU's data, static (disctool's alone: the program links none)")

set(AUTORUN_LEAN ON)  # the link's own options: cmake/LeanLink.cmake
