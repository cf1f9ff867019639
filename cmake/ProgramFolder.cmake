# The companion list of autorun_hr (autorun_hr.folder beside it): what `disctool build` puts in
# the program's folder on the disc besides the program, its dynamic loader and the libraries it
# follows from the ELF files. Qt's platform plugins (xcb; Wayland where no X display exists) and
# the compose input method; the fonts the windows name, from Debian's font packages; the
# folder's own fontconfig and Qt configuration; the project's licence. libXcursor is no
# library of the program's: Qt's xcb plugin loads it by name, for the desktop's cursor theme.
set(qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
set(folder_sources "${PROJECT_SOURCE_DIR}/app/windows/program-folder")
set(companions "")
foreach(plugin
        platforms/libqxcb.so
        platforms/libqwayland-generic.so
        wayland-shell-integration/libxdg-shell.so
        wayland-decoration-client/libbradient.so
        platforminputcontexts/libcomposeplatforminputcontextplugin.so)
    string(APPEND companions "plugins/${plugin}\t${qt_plugins}/${plugin}\n")
endforeach()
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
     CONTENT "# NAME<TAB>SOURCE[<TAB>own]: see tools/disctool/building/ProgramFolder.h\n${companions}")
