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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME autorun-hr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Front-end of a distribution disc of revelations, and the publisher's disc tool")
set(CPACK_PACKAGE_DESCRIPTION
    "autorun_hr opens the disc's documents, looks up, searches and prints the revelations, and
checks in the background that the disc is complete and unaltered. disctool builds the search
data, seals a disc with its control file, verifies it and dumps its data files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "autorun_hr maintainers <autorun-hr@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
