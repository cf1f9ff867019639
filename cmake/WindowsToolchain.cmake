# Cross-build for 64-bit Windows with MinGW-w64 against the static libraries that
# scripts/windows-toolchain.sh builds into its cache (the preset "windows"). The programs run
# under Wine: tests through CMAKE_CROSSCOMPILING_EMULATOR (cmake/WindowsWine.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The cache folder of the current recipe, unless named (-DAUTORUN_WINDOWS_PREFIX=...). A build
# tree keeps the folder it was configured with (Qt's packages are found there once), so a
# changed recipe asks for a fresh configuration instead of mixing two folders.
execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-toolchain.sh --prefix
    OUTPUT_VARIABLE recipe_prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT AUTORUN_WINDOWS_PREFIX)
    if(NOT EXISTS ${recipe_prefix}/.complete)
        message(FATAL_ERROR "The Windows libraries are missing from ${recipe_prefix}: "
                            "run scripts/windows-toolchain.sh first")
    endif()
    set(AUTORUN_WINDOWS_PREFIX ${recipe_prefix} CACHE PATH "The cross-built libraries")
    set(AUTORUN_WINDOWS_RECIPE_PREFIX ${recipe_prefix} CACHE INTERNAL "The recipe's folder")
endif()
if((AUTORUN_WINDOWS_PREFIX STREQUAL AUTORUN_WINDOWS_RECIPE_PREFIX AND
    NOT recipe_prefix STREQUAL AUTORUN_WINDOWS_PREFIX) OR
   NOT EXISTS ${AUTORUN_WINDOWS_PREFIX}/share/notices)
    message(FATAL_ERROR "This build tree's Windows libraries (${AUTORUN_WINDOWS_PREFIX}) are "
                        "an older recipe's; scripts/windows-toolchain.sh now builds them into "
                        "${recipe_prefix}. Run it, then cmake --preset windows --fresh")
endif()
# The compiler checks' own projects read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES AUTORUN_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${AUTORUN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${AUTORUN_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Every program is one executable that loads Windows' own DLLs alone: Qt with its plugins,
# OpenSSL's libcrypto, ICU's common library (no data), libzip, bzip2, MinGW-w64's zlib and the
# MinGW runtime (libstdc++, libgcc, winpthread) are linked in statically, with the sections that
# nothing uses dropped. libzip's static library names its own libraries among its private ones.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")
set(PKG_CONFIG_ARGN --static)
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(ICU_UC_LIBRARY_RELEASE ${AUTORUN_WINDOWS_PREFIX}/lib/libsicuuc.a CACHE FILEPATH
    "ICU's common library, static: the case and normalization tables are compiled in, no data")

# Qt's tools (moc, uic, rcc) are the build machine's own, of the same version. Qt is static:
# its imported targets are found once, at the top (CMakeLists.txt).
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
