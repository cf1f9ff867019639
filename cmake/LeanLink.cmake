# How the lean program is compiled and linked (cmake/LeanToolchain.cmake): unused sections
# dropped, the C++ runtime static, and not position-independent, since a PIE's relocations
# would touch its read-only data at every start.
option(AUTORUN_LEAN_PIE "Link the lean program as a position-independent executable" OFF)
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-static-libstdc++ -static-libgcc -Wl,--gc-sections -Wl,-O1)
if(NOT AUTORUN_LEAN_PIE)
    set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
    add_compile_options(-fno-pie)
    add_link_options(-no-pie)
endif()
