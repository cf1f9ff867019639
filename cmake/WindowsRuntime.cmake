# The MinGW runtime's DLLs (the compiler's libstdc++ and libgcc, libwinpthread, zlib) copied
# into the build tree, AUTORUN_WINDOWS_RUNTIME: bin/ holds them and share/notices/<package>/ the
# Debian package each came from, as the toolchain records its libraries (`package` and `source`,
# each "NAME<TAB>VERSION", `copyright` and the `files`). The build tree then holds every DLL its
# programs load beside the toolchain's, and disctool names their packages on a machine that has
# no MinGW.
#   autorun_copy_mingw_runtime(<folder>...): the DLLs of those folders
function(autorun_copy_mingw_runtime)
    set(runtime ${CMAKE_BINARY_DIR}/mingw-runtime)
    file(REMOVE_RECURSE ${runtime})
    set(dlls)
    foreach(folder ${ARGN})
        file(GLOB found ${folder}/*.dll)
        list(APPEND dlls ${found})
    endforeach()
    if(NOT dlls)
        message(FATAL_ERROR "No MinGW runtime DLLs in ${ARGN}")
    endif()
    # A changed package configures the build again.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dlls})
    set(packages)
    foreach(dll ${dlls})
        execute_process(COMMAND dpkg-query -S ${dll} OUTPUT_VARIABLE owner
                        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
        if(failed OR NOT owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
            message(FATAL_ERROR "${dll} belongs to no installed Debian package, so the notices "
                                "of a disc could not name its licence")
        endif()
        set(package ${CMAKE_MATCH_1})
        get_filename_component(name ${dll} NAME)
        file(COPY ${dll} DESTINATION ${runtime}/bin)
        list(APPEND packages ${package})
        list(APPEND files_${package} "bin/${name}")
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
        "The MinGW runtime DLLs and the Debian packages they came from")
endfunction()
