# The edition's generated sources, as the configure step writes them, in script mode:
#   cmake -DSOURCE=<source tree> -DEDITION=<edition folder> -DOUT=<folder> -P GenerateEdition.cmake
include(${SOURCE}/cmake/EditionData.cmake)
autorun_read_edition(${EDITION})
autorun_warn_of_placeholders(${EDITION})
configure_file(${SOURCE}/texts/Edition.cpp.in ${OUT}/Edition.cpp @ONLY)
configure_file(${SOURCE}/app/core/BookletTitles.cpp.in ${OUT}/BookletTitles.cpp @ONLY)
