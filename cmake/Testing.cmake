# One GoogleTest program of the suite:
#
#   autorun_add_test(<target> SOURCES <file>... [LIBS <library>...] [PREFIX <prefix>]
#                    [FILTER <gtest filter>] [PROPERTIES <name> <value>...] [NO_DISCOVERY])
#
# builds <target> with the project's warnings against GoogleTest's main and registers each of
# its tests with CTest as "<prefix>.<Suite>.<Test>" (the prefix defaults to the target's name
# without a trailing "_test" or "_tests"). Parameter values stay out of the names, so that the
# output keeps its columns. NO_DISCOVERY builds the program only, for a folder that registers it
# itself (a test that needs a fixture's environment, whose list PROPERTIES would split).
include(GoogleTest)

# Test programs whose tests run threads against each other: their ctest tests carry the label
# "threads", and the ThreadSanitizer build (preset tsan) builds only them (target threads_tests,
# tests/CMakeLists.txt) and runs only those tests. autorun_add_test registers a program whose
# PROPERTIES give LABELS threads; a program registered otherwise calls this itself.
function(autorun_threads_tests target)
    set_property(GLOBAL APPEND PROPERTY AUTORUN_THREADS_TESTS ${target})
endfunction()

function(autorun_add_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_DISCOVERY" "PREFIX;FILTER" "SOURCES;LIBS;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "autorun_add_test(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBS} GTest::gtest_main)
    autorun_warnings(${target})
    if(arg_PROPERTIES MATCHES "(^|;)LABELS;threads(;|$)")
        autorun_threads_tests(${target})
    endif()
    if(arg_NO_DISCOVERY)
        return()
    endif()
    set(prefix "${arg_PREFIX}")
    if(prefix STREQUAL "")
        string(REGEX REPLACE "_tests?$" "" prefix "${target}")
    endif()
    set(filter)
    if(arg_FILTER)
        set(filter TEST_FILTER "${arg_FILTER}")
    endif()
    set(properties)
    if(arg_PROPERTIES)
        set(properties PROPERTIES ${arg_PROPERTIES})
    endif()
    if(WIN32)
        # Under Wine: one wineserver for the whole run (tests/windows).
        if(NOT properties)
            set(properties PROPERTIES)
        endif()
        list(APPEND properties FIXTURES_REQUIRED wine)
    endif()
    set(discovery)
    if(WIN32)
        set(discovery DISCOVERY_TIMEOUT 120)  # the first Wine start makes its prefix
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${prefix}." NO_PRETTY_VALUES ${filter}
                         ${discovery} ${properties})
endfunction()
