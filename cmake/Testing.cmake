# One GoogleTest program of the suite:
#
#   autorun_add_test(<target> SOURCES <file>... [LIBS <library>...] [PREFIX <prefix>]
#                    [FILTER <gtest filter>] [PROPERTIES <name> <value>...] [NO_DISCOVERY])
#
# builds <target> with the project's warnings against GoogleTest's main and registers each of
# its tests with CTest as "<prefix>.<Suite>.<Test>" (the prefix defaults to the target's name
# without a trailing "_test" or "_tests"). Parameter values stay out of the names, so that the
# output keeps its columns. A property's value may be a list (the ENVIRONMENT of a fixture, two
# LABELS). NO_DISCOVERY builds the program only.
#
#   autorun_discover_tests(<target> PREFIX <prefix> [FILTER <gtest filter>]
#                          [PROPERTIES <name> <value>...])
#
# registers tests of a program built before, for instance those of a filter that need a
# fixture. Every test is a CTest test of its own: a test's skip (GTEST_SKIP with its reason) is
# that test's result, and a failure beside it is still a failure.
include(GoogleTest)

# Test programs whose tests run threads against each other: their ctest tests carry the label
# "threads", and the ThreadSanitizer build (preset tsan) builds only them (target threads_tests,
# tests/CMakeLists.txt) and runs only those tests. autorun_add_test registers a program whose
# PROPERTIES give LABELS threads; a program registered otherwise calls this itself.
function(autorun_threads_tests target)
    set_property(GLOBAL APPEND PROPERTY AUTORUN_THREADS_TESTS ${target})
endfunction()

# A property value's ";" travels as this character: gtest_discover_tests would flatten a list
# value into further names and values.
string(ASCII 31 AUTORUN_LIST_SEPARATOR)

# Registers the discovered tests of `target`; `pairs` holds each property's name and value, the
# value's ";" encoded. CTest sets the properties when it reads the tests, after the discovered
# list (it includes the directory's files in order), as bracket arguments that keep a list whole.
function(autorun_register_tests target prefix filter pairs)
    set(filter_option)
    if(filter)
        set(filter_option TEST_FILTER "${filter}")
    endif()
    # One name per registration: a program may be registered twice, a prefix used by two.
    get_property(count TARGET ${target} PROPERTY AUTORUN_REGISTRATIONS)
    math(EXPR count "${count} + 1")
    set_property(TARGET ${target} PROPERTY AUTORUN_REGISTRATIONS ${count})
    set(id "${target}_${count}")
    set(discovery)
    if(WIN32)
        set(discovery DISCOVERY_TIMEOUT 120)  # the first Wine start makes its prefix
        # Under Wine: one wineserver for the whole run (tests/platform/windows).
        list(APPEND pairs FIXTURES_REQUIRED wine)
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${prefix}." NO_PRETTY_VALUES ${filter_option}
                         ${discovery} TEST_LIST autorun_${id}_tests)
    if("${pairs}" STREQUAL "")
        return()
    endif()
    set(script "foreach(test IN LISTS autorun_${id}_tests)\n    set_tests_properties(\"\${test}\" PROPERTIES")
    while(NOT "${pairs}" STREQUAL "")
        list(POP_FRONT pairs name value)
        string(REPLACE "${AUTORUN_LIST_SEPARATOR}" ";" value "${value}")
        string(APPEND script " ${name} [==[${value}]==]")
    endwhile()
    string(APPEND script ")\nendforeach()\n")
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${id}_properties.cmake")
    file(GENERATE OUTPUT "${file}" CONTENT "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# Sets `out` to the PROPERTIES of the caller's arguments `first` to `last` (the caller's ARGV<i>,
# each whole), encoded for autorun_register_tests. A macro, so that it reads the caller's own.
macro(autorun_property_pairs out first last)
    set(${out})
    set(_autorun_in_properties FALSE)
    set(_autorun_name "")
    foreach(_autorun_i RANGE ${first} ${last})
        set(_autorun_argument "${ARGV${_autorun_i}}")
        if(NOT _autorun_in_properties)
            if(_autorun_argument STREQUAL "PROPERTIES")
                set(_autorun_in_properties TRUE)
            endif()
        elseif(_autorun_name STREQUAL "" AND _autorun_argument MATCHES
                                                "^(SOURCES|LIBS|PREFIX|FILTER|NO_DISCOVERY)$")
            set(_autorun_in_properties FALSE)  # another keyword of the call
        elseif(_autorun_name STREQUAL "")
            set(_autorun_name "${_autorun_argument}")
        else()
            string(REPLACE ";" "${AUTORUN_LIST_SEPARATOR}" _autorun_argument "${_autorun_argument}")
            list(APPEND ${out} "${_autorun_name}" "${_autorun_argument}")
            set(_autorun_name "")
        endif()
    endforeach()
    if(NOT _autorun_name STREQUAL "")
        message(FATAL_ERROR "PROPERTIES: ${_autorun_name} has no value")
    endif()
endmacro()

function(autorun_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;FILTER" "PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_PREFIX)
        message(FATAL_ERROR "autorun_discover_tests(${target}): needs PREFIX, takes FILTER and "
                            "PROPERTIES: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    math(EXPR last "${ARGC} - 1")
    autorun_property_pairs(pairs 1 ${last})
    autorun_register_tests(${target} "${arg_PREFIX}" "${arg_FILTER}" "${pairs}")
endfunction()

function(autorun_add_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_DISCOVERY" "PREFIX;FILTER" "SOURCES;LIBS;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "autorun_add_test(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBS} GTest::gtest_main)
    autorun_warnings(${target})
    math(EXPR last "${ARGC} - 1")
    autorun_property_pairs(pairs 1 ${last})
    set(rest "${pairs}")
    while(NOT "${rest}" STREQUAL "")
        list(POP_FRONT rest name value)
        string(REPLACE "${AUTORUN_LIST_SEPARATOR}" ";" value "${value}")
        if(name STREQUAL "LABELS" AND "threads" IN_LIST value)
            autorun_threads_tests(${target})
        endif()
    endwhile()
    if(arg_NO_DISCOVERY)
        return()
    endif()
    set(prefix "${arg_PREFIX}")
    if(prefix STREQUAL "")
        string(REGEX REPLACE "_tests?$" "" prefix "${target}")
    endif()
    autorun_register_tests(${target} "${prefix}" "${arg_FILTER}" "${pairs}")
endfunction()

# A test that runs one command (a script, or a fixture's set-up or clean-up) instead of a
# GoogleTest program:
#
#   autorun_add_command_test(<name> COMMAND <command> <argument>... [PROPERTIES <name> <value>...])
#
# A command that names a target runs that target's file. A property's value may be a list.
function(autorun_add_command_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_COMMAND)
        message(FATAL_ERROR "autorun_add_command_test(${name}): needs COMMAND, takes PROPERTIES: "
                            "${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    math(EXPR last "${ARGC} - 1")
    autorun_property_pairs(pairs 1 ${last})
    while(NOT "${pairs}" STREQUAL "")
        list(POP_FRONT pairs property value)
        string(REPLACE "${AUTORUN_LIST_SEPARATOR}" ";" value "${value}")
        set_tests_properties(${name} PROPERTIES ${property} "${value}")
    endwhile()
endfunction()
