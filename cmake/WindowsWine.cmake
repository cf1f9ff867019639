# The Windows build's programs run under Wine (the test programs through
# CMAKE_CROSSCOMPILING_EMULATOR): in a private prefix in the build tree, under the Croatian
# locale, so that the system code page is 1250, with the DLLs of the libraries and of the MinGW
# runtime (copied into the build tree, cmake/WindowsRuntime.cmake) on WINEPATH.
find_program(AUTORUN_WINE wine REQUIRED)
find_program(AUTORUN_WINESERVER wineserver REQUIRED)

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(gcc_runtime_dir ${libgcc} DIRECTORY)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsRuntime.cmake)
autorun_copy_mingw_runtime(${gcc_runtime_dir} /usr/x86_64-w64-mingw32/lib)
set(AUTORUN_WINDOWS_DLL_DIRS ${AUTORUN_WINDOWS_PREFIX}/bin ${AUTORUN_WINDOWS_RUNTIME}/bin
    CACHE INTERNAL "Where the Windows programs' DLLs come from")

set(wine_path "")
foreach(dir ${AUTORUN_WINDOWS_DLL_DIRS})
    string(REPLACE "/" "\\" dir "Z:${dir}")
    list(APPEND wine_path "${dir}")
endforeach()
list(JOIN wine_path ";" AUTORUN_WINEPATH)
set(AUTORUN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ WORLD_READ)
set(AUTORUN_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${AUTORUN_WINE_RUN})
