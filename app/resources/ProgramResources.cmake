# The Windows program's resources, built by the MinGW toolchain's windres: the icon (the
# program's picture rendered at 16, 32, 48 and 256 pixels, the largest kept as PNG), the version
# information (the product, the project's version, the edition's rights holder as the company,
# a Croatian and an English description) and the manifest (Windows 10 and 11, each screen's own
# scale, common controls 6, long paths).
enable_language(RC)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(resources ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(picture ${PROJECT_SOURCE_DIR}/app/windows/pictures/AppIcon.svg)
set(icon_sizes 16 32 48 256)
set(icon_images)
foreach(size ${icon_sizes})
    set(png ${resources}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${resources}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} -o ${png} ${picture}
        DEPENDS ${picture}
        COMMENT "Rendering the program's icon at ${size} pixels"
        VERBATIM)
    list(APPEND icon_images ${png})
endforeach()
set(AUTORUN_ICON ${resources}/autorun_hr.ico)
add_custom_command(OUTPUT ${AUTORUN_ICON}
    COMMAND ${ICOTOOL} --create -o ${AUTORUN_ICON} ${resources}/icon-16.png
            ${resources}/icon-32.png ${resources}/icon-48.png --raw=${resources}/icon-256.png
    DEPENDS ${icon_images}
    COMMENT "Making the program's icon"
    VERBATIM)

# The edition's rights holder, as the version information's company (a quotation mark doubled,
# as a resource script writes it).
file(READ ${AUTORUN_EDITION_FOLDER}/edition.json edition_json)
string(JSON AUTORUN_COMPANY GET "${edition_json}" rightsHolderName)
string(STRIP "${AUTORUN_COMPANY}" AUTORUN_COMPANY)
string(REPLACE "\"" "\"\"" AUTORUN_COMPANY "${AUTORUN_COMPANY}")

# The project's version in four parts, the missing ones 0.
set(version_parts)
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        list(APPEND version_parts 0)
    else()
        list(APPEND version_parts ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN version_parts "." AUTORUN_FILE_VERSION)
list(JOIN version_parts "," AUTORUN_FILE_VERSION_COMMAS)

set(AUTORUN_MANIFEST ${resources}/autorun_hr.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/autorun_hr.manifest ${AUTORUN_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/autorun_hr.rc.in ${resources}/autorun_hr.rc @ONLY)
target_sources(autorun_hr PRIVATE ${resources}/autorun_hr.rc)
set_source_files_properties(${resources}/autorun_hr.rc PROPERTIES
    OBJECT_DEPENDS "${AUTORUN_ICON};${AUTORUN_MANIFEST}")
