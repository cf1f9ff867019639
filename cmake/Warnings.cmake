# Warnings for the project's own targets: autorun_warnings(<target>).
function(autorun_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                           -Wno-missing-field-initializers)
endfunction()
