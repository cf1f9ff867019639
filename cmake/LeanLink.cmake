# How the lean program is compiled and linked (cmake/LeanToolchain.cmake): unused sections
# dropped, identical functions whose address nobody takes folded into one (gold's safe ICF,
# where the linker is there), the code that runs before the main window side by side
# (app/startup-sections.txt, from scripts/startup-order.sh), the C++ runtime static, and not
# position-independent, since a PIE's relocations would touch its read-only data at every start.
# The options are there to measure the other ways (bench/medium).
option(AUTORUN_LEAN_PIE "Link the lean program as a position-independent executable" OFF)
option(AUTORUN_LEAN_STATIC_RUNTIME "Link the C++ runtime into the lean program" ON)
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,-O1)
if(AUTORUN_LEAN_STATIC_RUNTIME)
    add_link_options(-static-libstdc++ -static-libgcc)
endif()
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold;-Wl,--icf=safe" AUTORUN_LEAN_ICF)
option(AUTORUN_STARTUP_ORDER "Place the lean program's start-up code side by side" ON)
if(AUTORUN_LEAN_ICF)
    add_link_options(-fuse-ld=gold -Wl,--icf=safe)
    if(AUTORUN_STARTUP_ORDER)
        set(AUTORUN_STARTUP_SECTIONS ${PROJECT_SOURCE_DIR}/app/startup-sections.txt)
    endif()
endif()
if(NOT AUTORUN_LEAN_PIE)
    set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
    add_compile_options(-fno-pie)
    add_link_options(-no-pie)
endif()
