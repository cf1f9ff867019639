# The Windows build links static libraries alone (cmake/WindowsToolchain.cmake): a library that a
# package configuration names by -l, as libzip's names zlib, is found as its static archive,
# never as a DLL's import library (lib*.dll.a), which the platform's default prefers. Windows'
# own import libraries are lib*.a archives too.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
