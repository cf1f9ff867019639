# Reads an edition folder: edition.json (the edition's parts of the damaged-disc text) and
# booklets.json (the eleven theme booklets' titles). Usable in script mode as well (cmake -P).
#
# autorun_read_edition(FOLDER) sets, in the caller's scope:
#   EDITION_<key>                  each text of edition.json, escaped for a C++ string literal
#   BOOKLET_TITLE_LINES            the initialiser lines of the booklet titles
#   EDITION_PLACEHOLDERS           the values that are still bracketed placeholders, ;-separated
#   EDITION_PLACEHOLDER_DEFINITION the line of the generated texts that embeds the placeholder
#                                  marker in the program (a comment when there is none)
# A file that is missing or malformed stops the configure step.
#
# autorun_warn_of_placeholders(FOLDER) warns when the last read edition holds placeholders.

set(AUTORUN_EDITION_KEYS rightsHolderName rightsHolderStreet rightsHolderTown rightsHolderCountry
    publishingCircle noAlteredRevelationsSentence firstSignatory secondSignatory)

function(autorun_cxx_literal_body text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(autorun_read_edition folder)
    set(placeholders "")
    foreach(name edition booklets)
        set(file ${folder}/${name}.json)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "AUTORUN_EDITION: ${folder} has no ${name}.json")
        endif()
        file(READ ${file} json_${name})
    endforeach()

    foreach(key ${AUTORUN_EDITION_KEYS})
        string(JSON value ERROR_VARIABLE json_error GET "${json_edition}" ${key})
        if(json_error)
            message(FATAL_ERROR "${folder}/edition.json: ${json_error}")
        endif()
        string(STRIP "${value}" stripped)
        if(stripped STREQUAL "")
            message(FATAL_ERROR "${folder}/edition.json: ${key} is empty")
        endif()
        if(stripped MATCHES "^\\[.*\\]$")
            list(APPEND placeholders ${key})
        endif()
        autorun_cxx_literal_body("${value}" value)
        set(EDITION_${key} "${value}" PARENT_SCOPE)
    endforeach()

    string(JSON count ERROR_VARIABLE json_error LENGTH "${json_booklets}" titles)
    if(json_error OR NOT count EQUAL 11)
        message(FATAL_ERROR "${folder}/booklets.json: needs 11 titles ${json_error}")
    endif()
    set(lines "")
    foreach(i RANGE 10)
        string(JSON title GET "${json_booklets}" titles ${i})
        string(STRIP "${title}" stripped)
        math(EXPR number "${i} + 1")
        if(stripped STREQUAL "")
            message(FATAL_ERROR "${folder}/booklets.json: title ${number} is empty")
        endif()
        if(stripped MATCHES "^\\[.*\\]$")
            list(APPEND placeholders "booklet ${number}")
        endif()
        autorun_cxx_literal_body("${title}" title)
        string(APPEND lines "        u\"${title}\",\n")
    endforeach()
    set(BOOKLET_TITLE_LINES "${lines}" PARENT_SCOPE)

    set(EDITION_PLACEHOLDERS "${placeholders}" PARENT_SCOPE)
    if(placeholders)
        set(definition "[[gnu::used]] const auto& kEmbeddedPlaceholderMarker = kPlaceholderMarker;")
    else()
        set(definition "// The edition's data hold no placeholders: no marker.")
    endif()
    set(EDITION_PLACEHOLDER_DEFINITION "${definition}" PARENT_SCOPE)
endfunction()

function(autorun_warn_of_placeholders folder)
    if(EDITION_PLACEHOLDERS)
        list(LENGTH EDITION_PLACEHOLDERS count)
        list(JOIN EDITION_PLACEHOLDERS ", " names)
        set(noun placeholders)
        if(count EQUAL 1)
            set(noun placeholder)
        endif()
        message(WARNING
            "The edition ${folder} still holds ${count} bracketed ${noun} (${names}). The "
            "program shows them in its booklet menu and its damaged-disc text, and disctool "
            "build warns when it places it: fill them in, or set AUTORUN_EDITION to the folder "
            "of the edition's own data, before mastering a disc.")
    endif()
endfunction()
