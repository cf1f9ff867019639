# The companion list of autorun_hr (autorun_hr.folder beside it): what `disctool build` puts in
# the program's folder on the disc besides the program, its dynamic loader and the libraries it
# follows from the ELF files, and what the notices name. The fonts the windows name, from
# Debian's font packages; the folder's own fontconfig and Qt configuration; the project's
# licence. libXcursor is no library of the program's: Qt's xcb platform loads it by name, for
# the desktop's cursor theme.
#
# The lean program (cmake/LeanToolchain.cmake) contains Qt and its plugins, and the other
# static libraries, which the list names as linked for the notices; libdbus, which Qt loads by
# name when a screen reader asks, comes from the recipe. A program on a shared Qt takes Qt's
# platform plugins (xcb; Wayland where no X display exists) and the compose input method.
#
# The launcher (app/windows/program-folder), which a user starts by hand, takes the program's name
# in the folder, and the program lies beside it as autorun_hr.bin; the list names what the
# launcher contains, linked statically: musl's C library.
#
# The Windows program's list names only what the program contains, for the notices of its folder
# windows-x86_64 (tools/disctool/building/WindowsProgramFolder.h): Qt and the other libraries of
# scripts/windows-toolchain.sh by their records, and MinGW-w64's static libraries by the build's
# records of their Debian packages (cmake/WindowsRuntime.cmake).
if(WIN32)
    include(${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)
    set(runtime "")
    foreach(name libstdc++.a libgcc.a libgcc_eh.a libwinpthread.a libmingw32.a libmingwex.a
                 libz.a)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                        OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND runtime ${library})
    endforeach()
    autorun_record_mingw_runtime(${runtime})
    set(records "${AUTORUN_WINDOWS_PREFIX}/share/notices")
    string(CONCAT companions
        "Qt Core, Gui, Widgets; the platform plugin windows, the style windowsvista\t${records}/qt6-base\tlinked\n"
        "libcrypto.a\t${records}/openssl\tlinked\n"
        "libsicuuc.a\t${records}/icu\tlinked\n"
        "libzip.a\t${records}/libzip\tlinked\n"
        "libbz2.a\t${records}/bzip2\tlinked\n")
    string(REPLACE "\n" "\tlinked\n" runtime_lines "${AUTORUN_WINDOWS_RUNTIME_LINKED}")
    string(APPEND companions "${runtime_lines}")
    file(GENERATE OUTPUT "$<TARGET_FILE:autorun_hr>.folder"
         CONTENT "# NAME<TAB>SOURCE<TAB>linked: see tools/disctool/building/WindowsProgramFolder.h\n${companions}")
    return()
endif()

set(folder_sources "${PROJECT_SOURCE_DIR}/app/windows/program-folder")
set(companions "")
if(AUTORUN_LEAN)
    set(records "${AUTORUN_LEAN_PREFIX}/share/notices")
    string(APPEND companions
        "Qt Core, Gui, Widgets, D-Bus; the platform plugins xcb and offscreen, the compose "
        "input method\t${records}/qt6-base\tlinked\n"
        "Qt Wayland Client; the platform plugin wayland, its xdg-shell integration and "
        "bradient decoration\t${records}/qt6-wayland\tlinked\n"
        "libzip\t${records}/libzip\tlinked\n"
        "bzip2\t${records}/bzip2\tlinked\n"
        "zlib\t${records}/zlib\tlinked\n"
        "lib/libdbus-1.so.3\t${AUTORUN_LEAN_PREFIX}/lib/dbus/libdbus-1.so.3\t"
        "notices=${records}/dbus\n")
    # Debian's static libraries: OpenSSL's libcrypto, ICU's libicuuc, the C++ runtime.
    foreach(library ${OPENSSL_CRYPTO_LIBRARY} ${ICU_UC_LIBRARY_RELEASE})
        get_filename_component(name ${library} NAME)
        string(APPEND companions "${name}\t${library}\tlinked\n")
    endforeach()
    set(runtime libstdc++.a libgcc.a libgcc_eh.a)
    if(NOT AUTORUN_LEAN_STATIC_RUNTIME)
        set(runtime "")
    endif()
    foreach(name ${runtime})
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                        OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
        file(REAL_PATH ${library} library)
        string(APPEND companions "${name}\t${library}\tlinked\n")
    endforeach()
else()
    set(qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
    foreach(plugin
            platforms/libqxcb.so
            platforms/libqwayland-generic.so
            wayland-shell-integration/libxdg-shell.so
            wayland-decoration-client/libbradient.so
            platforminputcontexts/libcomposeplatforminputcontextplugin.so)
        string(APPEND companions "plugins/${plugin}\t${qt_plugins}/${plugin}\n")
    endforeach()
endif()
string(APPEND companions
    "autorun_hr\t$<TARGET_PROPERTY:autorun_hr_launcher,LAUNCHER_FILE>\tlauncher\n"
    "libc.a\t$<TARGET_PROPERTY:autorun_hr_launcher,LAUNCHER_LINKED>\tlauncher-linked\n")
string(APPEND companions "lib/libXcursor.so.1\t/usr/lib/x86_64-linux-gnu/libXcursor.so.1\n")
foreach(face Regular Bold Italic BoldItalic)
    string(APPEND companions
        "fonts/LiberationSans-${face}.ttf\t/usr/share/fonts/truetype/liberation/LiberationSans-${face}.ttf\n"
        "fonts/LiberationSerif-${face}.ttf\t/usr/share/fonts/truetype/liberation/LiberationSerif-${face}.ttf\n")
endforeach()
foreach(face tahoma.ttf tahomabd.ttf ms_sans_serif.ttf)
    string(APPEND companions "fonts/${face}\t/usr/share/wine/fonts/${face}\n")
endforeach()
string(APPEND companions
    "fonts/fonts.conf\t${folder_sources}/fonts.conf\town\n"
    "qt.conf\t${folder_sources}/qt.conf\town\n"
    "LICENSE\t${PROJECT_SOURCE_DIR}/LICENSE\town\n")
file(GENERATE OUTPUT "$<TARGET_FILE:autorun_hr>.folder"
     CONTENT "# NAME<TAB>SOURCE[<TAB>own, linked, launcher, launcher-linked or notices=DIR]: see tools/disctool/building/CompanionList.h\n${companions}")
