# The Windows build's programs run under Wine (the test programs through
# CMAKE_CROSSCOMPILING_EMULATOR): in a private prefix in the build tree, under the Croatian
# locale, so that the system code page is 1250. Each is one executable (its libraries linked in
# statically, cmake/WindowsToolchain.cmake), so no DLL folder needs to be on Wine's path.
find_program(AUTORUN_WINE wine REQUIRED)
find_program(AUTORUN_WINESERVER wineserver REQUIRED)

set(AUTORUN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ WORLD_READ)
set(AUTORUN_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${AUTORUN_WINE_RUN})
