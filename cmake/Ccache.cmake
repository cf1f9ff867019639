# Compiles through ccache when it is installed, so that several clones or work trees of the
# project on one machine share one cache. Paths below the source folder are hashed relative to
# it, so the same file compiles to the same cache entry in every clone.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(AUTORUN_CCACHE ccache)
    if(AUTORUN_CCACHE)
        set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
                     ${AUTORUN_CCACHE})
        set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    endif()
endif()
