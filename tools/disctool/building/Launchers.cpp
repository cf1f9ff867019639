#include "tools/disctool/building/Launchers.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/building/AutorunLabel.h"
#include "tools/disctool/building/ProgramFolder.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {
namespace fs = std::filesystem;

std::string StartScript(const std::string& startName, const std::string& programName,
                        const std::string& folderName, const std::string& loaderName) {
    // The loader's --library-path takes the place of LD_LIBRARY_PATH for the program alone, so
    // the programs it starts (a browser, a PDF reader) keep the user's libraries and variables.
    // The machine's library cache belongs to its own C library, which the folder replaces.
    // Qt finds its plugins through qt.conf beside the loader, the process's own executable.
    // The plugin variables would put plugins of another Qt before the folder's. The folder's
    // launcher (Launcher.c of the program folder's sources) does the same.
    return "#!/bin/sh\n"
           "# Starts " +
           programName + " from its folder " + folderName +
           " with the disc root, the folder of this script, as the\n"
           "# current directory, on the C library, Qt and fonts of that folder.\n"
           "cd \"$(dirname \"$0\")\" || exit 1\n"
           "folder=\"$(pwd)/" +
           folderName +
           "\"\n"
           "if [ -n \"${DISPLAY:-}\" ]; then\n"
           "    QT_QPA_PLATFORM=xcb\n"
           "elif [ -n \"${WAYLAND_DISPLAY:-}\" ] || [ -S "
           "\"${XDG_RUNTIME_DIR:-/nonexistent}/wayland-0\" ]; then\n"
           "    QT_QPA_PLATFORM=wayland\n"
           "else\n"
           "    echo \"" +
           startName +
           ": no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)\" "
           ">&2\n"
           "    exit 1\n"
           "fi\n"
           "export QT_QPA_PLATFORM\n"
           "unset QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH\n"
           "exec \"$folder/" +
           loaderName + "\" --inhibit-cache --library-path \"$folder/lib\" \"$folder/" +
           programName + "\" \"$@\"\n";
}

std::string DesktopEntry(const std::string& programName) {
    // %k is the entry's own file; sh takes it as $0. The quoting follows the desktop entry
    // rules: inside a quoted argument ", `, $ and \ take a backslash, and the value's own
    // escapes double every backslash.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           programName +
           "\n"
           "Comment=Start the disc's program\n"
           "Exec=sh -c \"exec sh \\\\\"\\\\$(dirname \\\\\"\\\\$0\\\\\")/" +
           std::string(kStartScriptName) +
           "\\\\\"\" %k\n"
           "Terminal=false\n"
           "Categories=Education;\n";
}

std::string AutorunInf(const std::string& windowsProgram, const std::string& label) {
    const std::string name = InCodePage1250(label);
    std::string text = "[autorun]\r\n";
    if (!windowsProgram.empty()) {
        // AutoPlay shows the action on removable and fixed drives only (a copy of the disc);
        // a CD's AutoPlay names the program by its own resources.
        text += "open=" + windowsProgram + "\r\nicon=" + windowsProgram + "\r\n";
    }
    text += "label=" + name + "\r\n";
    if (!windowsProgram.empty()) {
        text += "action=Pokreni " + name + "\r\n";
    }
    return text;
}

std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void WriteAutorunInf(const fs::path& discRoot, const std::string& text) {
    WriteFileReplacing(discRoot / kAutorunInfName, text);
}

std::vector<std::string> PlaceProgram(const fs::path& discRoot, const ProgramFolder& folder) {
    WriteProgramFolder(discRoot, folder);
    WriteFileReplacing(discRoot / kDesktopEntryName, DesktopEntry(folder.StartName()));
    WriteFileReplacing(
        discRoot / kStartScriptName,
        StartScript(folder.StartName(), folder.programName, kProgramFolderName, folder.loaderName));
    fs::permissions(discRoot / kStartScriptName,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    const std::string inFolder = std::string(kProgramFolderName) + "/";
    std::vector<std::string> placed = {inFolder + folder.programName};
    if (!folder.launcherName.empty()) {
        placed.push_back(inFolder + folder.launcherName);
    }
    placed.push_back(kDesktopEntryName);
    placed.push_back(kStartScriptName);
    return placed;
}

fs::path DefaultProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const fs::path program = self.parent_path() / "autorun_hr";
    return fs::is_regular_file(program, error) ? program : fs::path();
}

}  // namespace disctool
