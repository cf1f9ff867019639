# The Debian package of the two programs, autorun_hr (once it is built) and disctool:
#   cmake --build --preset normal --target package     -> build/normal/package/*.deb
# Its dependencies are the shared libraries the programs link, found by dpkg-shlibdeps.
include(GNUInstallDirs)

install(TARGETS disctool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET autorun_hr)
    install(TARGETS autorun_hr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The guides, with the screenshots they show, where Debian keeps a package's documentation.
set(package_docs ${CMAKE_INSTALL_DATAROOTDIR}/doc/autorun-hr)
install(FILES README.md docs/publisher-guide.md docs/user-guide.md DESTINATION ${package_docs})
install(DIRECTORY docs/images DESTINATION ${package_docs} FILES_MATCHING PATTERN "*.png")
# The copyright file in Debian's machine-readable format, and the changelog, compressed as
# Debian keeps a native package's changelog. The manual pages install from docs/man.
install(FILES packaging/copyright DESTINATION ${package_docs})
set(package_changelog ${CMAKE_BINARY_DIR}/package-files/changelog.gz)
add_custom_command(
    OUTPUT ${package_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package-files
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog
            ${package_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${package_changelog})
install(FILES ${package_changelog} DESTINATION ${package_docs})
# disctool's completion, where bash-completion loads it on first use.
install(FILES tools/disctool/disctool.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME disctool)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME autorun-hr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-end of a revelations disc, and the tool that makes one")
# After the summary, lines of at most 79 columns, as the package tools show them on a terminal.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "autorun_hr is the program on a distribution disc of revelations, numbered texts
kept as HTML pages and PDFs. Started from the disc root, it opens the disc's
documents, looks up, searches and prints the revelations, and checks in the
background that the disc is complete and unaltered. Its interface is Croatian.
.
disctool is the publisher's tool: it builds the search data of such a disc,
seals it with its control file, makes a whole verified disc and its ISO image
from a content folder, verifies a disc and dumps its data files as JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "autorun_hr developers <developers@autorun-hr.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
