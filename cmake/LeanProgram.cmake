# The lean program beside the normal build: the same sources built as the preset "release"
# builds them (cmake/LeanToolchain.cmake, static Qt of scripts/linux-toolchain.sh; stripped), in
# build/<preset>/lean. The disc tests and the medium bench start it; the windows' and the
# program's other tests keep the normal build's program on Debian's shared Qt. While the
# recipe's folder is missing there is none, and those tests take the normal build's program.
execute_process(
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/linux-toolchain.sh --prefix
    OUTPUT_VARIABLE lean_prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${lean_prefix}/.complete)
    message(STATUS "No lean program: scripts/linux-toolchain.sh has not built ${lean_prefix}; "
                   "the disc tests start this build's autorun_hr")
    return()
endif()

include(ExternalProject)
set(lean_dir ${CMAKE_BINARY_DIR}/lean)
set(lean_steps ${CMAKE_BINARY_DIR}/lean-steps)
# A changed recipe builds into a folder of its own: the lean build starts afresh on it.
set(lean_recipe_file ${lean_steps}/recipe-prefix)
if(EXISTS ${lean_recipe_file})
    file(READ ${lean_recipe_file} lean_built_with)
    if(NOT lean_built_with STREQUAL lean_prefix)
        file(REMOVE_RECURSE ${lean_dir} ${lean_steps})
    endif()
endif()
file(WRITE ${lean_recipe_file} ${lean_prefix})
ExternalProject_Add(lean_program
    PREFIX ${lean_steps}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${lean_dir}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
        --toolchain ${PROJECT_SOURCE_DIR}/cmake/LeanToolchain.cmake -Wno-dev
        -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_EXE_LINKER_FLAGS=-s
        -DAUTORUN_TESTS=OFF -DAUTORUN_BENCHMARKS=OFF
        -DAUTORUN_EDITION=${AUTORUN_EDITION}
        -DCONTROL_FILE_PASSWORD_HEX=${CONTROL_FILE_PASSWORD_HEX}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${lean_dir} --target autorun_hr bench_minimal_window
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON
    BUILD_BYPRODUCTS ${lean_dir}/bin/autorun_hr ${lean_dir}/bin/bench_minimal_window)
set(AUTORUN_LEAN_PROGRAM ${lean_dir}/bin/autorun_hr)
set(AUTORUN_LEAN_MINIMAL_WINDOW ${lean_dir}/bin/bench_minimal_window)
