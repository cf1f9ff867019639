# Warnings for the project's own targets: autorun_warnings(<target>). Every preset turns warnings
# into errors with CMake's own CMAKE_COMPILE_WARNING_AS_ERROR (preset base); a build by hand
# without a preset, or cmake --compile-no-warning-as-error, keeps them warnings.
function(autorun_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                           -Wno-missing-field-initializers)
endfunction()
