# The static libraries of MinGW-w64 that the Windows programs link (the compiler's libstdc++ and
# libgcc, winpthread, MinGW-w64's start-up code and its zlib), recorded in the build tree as the
# toolchain records its libraries: share/notices/<package>/ of AUTORUN_WINDOWS_RUNTIME holds the
# Debian package each came from (`package` and `source`, each "NAME<TAB>VERSION", its
# `copyright` and the `files` linked). disctool names them in a disc's notices on a machine that
# has no MinGW.
#   autorun_record_mingw_runtime(<static library>...): sets AUTORUN_WINDOWS_RUNTIME, and
#   AUTORUN_WINDOWS_RUNTIME_LINKED to one "NAME<TAB>RECORD" line per library
function(autorun_record_mingw_runtime)
    set(runtime ${CMAKE_BINARY_DIR}/mingw-runtime)
    file(REMOVE_RECURSE ${runtime})
    # A changed package configures the build again.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    set(packages)
    set(linked "")
    foreach(library ${ARGN})
        file(REAL_PATH ${library} real)
        execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner
                        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
        if(failed OR NOT owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
            message(FATAL_ERROR "${library} belongs to no installed Debian package, so the "
                                "notices of a disc could not name its licence")
        endif()
        set(package ${CMAKE_MATCH_1})
        get_filename_component(name ${library} NAME)
        list(APPEND packages ${package})
        list(APPEND files_${package} ${name})
        string(APPEND linked "${name}\t${runtime}/share/notices/${package}\n")
    endforeach()
    list(REMOVE_DUPLICATES packages)
    foreach(package ${packages})
        execute_process(
            COMMAND dpkg-query -W "-f=\${Version}\n\${source:Package}\t\${source:Version}\n"
                    ${package}
            OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" shown "${shown}")
        list(GET shown 0 version)
        list(GET shown 1 source)
        set(record ${runtime}/share/notices/${package})
        file(WRITE ${record}/package "${package}\t${version}\n")
        file(WRITE ${record}/source "${source}\n")
        list(JOIN files_${package} "\n" files)
        file(WRITE ${record}/files "${files}\n")
        file(COPY_FILE /usr/share/doc/${package}/copyright ${record}/copyright)
    endforeach()
    set(AUTORUN_WINDOWS_RUNTIME ${runtime} CACHE INTERNAL
        "The records of the MinGW runtime's static libraries and the Debian packages they came from")
    set(AUTORUN_WINDOWS_RUNTIME_LINKED "${linked}" PARENT_SCOPE)
endfunction()
