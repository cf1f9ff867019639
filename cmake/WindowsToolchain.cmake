# Cross-build for 64-bit Windows with MinGW-w64 against the libraries that
# scripts/windows-toolchain.sh builds into its cache (the preset "windows"). The programs run
# under Wine: tests through CMAKE_CROSSCOMPILING_EMULATOR (cmake/WindowsWine.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The cache folder of the current recipe, unless named (-DAUTORUN_WINDOWS_PREFIX=...).
if(NOT AUTORUN_WINDOWS_PREFIX)
    execute_process(
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-toolchain.sh --prefix
        OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT EXISTS ${prefix}/.complete)
        message(FATAL_ERROR "The Windows libraries are missing from ${prefix}: "
                            "run scripts/windows-toolchain.sh first")
    endif()
    set(AUTORUN_WINDOWS_PREFIX ${prefix} CACHE PATH "The cross-built libraries")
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

# Qt's tools (moc, uic, rcc) are the build machine's own, of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
