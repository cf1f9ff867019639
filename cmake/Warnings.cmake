# Warnings for the project's own targets: autorun_warnings(<target>). Both presets turn them
# into errors (AUTORUN_WARNINGS_AS_ERRORS).
option(AUTORUN_WARNINGS_AS_ERRORS "Treat compiler warnings of the project's targets as errors" OFF)

function(autorun_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                           -Wno-missing-field-initializers)
    if(AUTORUN_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
