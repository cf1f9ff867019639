# The edition built into the program: AUTORUN_EDITION names a folder with edition.json (the
# rights holder, the publishing circle and the signatories of the damaged-disc text) and
# booklets.json (the theme booklets' titles). The presets build the demo edition; a disc to be
# mastered needs its own edition's folder, such as editions/hr once its data are filled in.
include(${CMAKE_CURRENT_LIST_DIR}/EditionData.cmake)

set(AUTORUN_EDITION ${PROJECT_SOURCE_DIR}/editions/hr
    CACHE PATH "Folder of the edition built into the program (edition.json, booklets.json)")
get_filename_component(AUTORUN_EDITION_FOLDER ${AUTORUN_EDITION} ABSOLUTE
                       BASE_DIR ${PROJECT_SOURCE_DIR})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${AUTORUN_EDITION_FOLDER}/edition.json ${AUTORUN_EDITION_FOLDER}/booklets.json)
autorun_read_edition(${AUTORUN_EDITION_FOLDER})
autorun_warn_of_placeholders(${AUTORUN_EDITION_FOLDER})
