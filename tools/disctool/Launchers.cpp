/*
 * Puts a program on the disc together with three small text files that start it. PlaceProgram
 * copies the program, then passes its bare file name to the three text builders and writes their
 * results beside it. On Linux the desktop entry runs the start script, and the script runs the
 * program.
 */
#include "tools/disctool/Launchers.h"

#include <stdexcept>
#include <system_error>

#include "tools/disctool/ReplaceFile.h"

namespace disctool {
namespace fs = std::filesystem;

// The script stops if it cannot enter its own folder. exec replaces the shell, so the program's
// exit status reaches the caller, and "$@" hands on the arguments with their spaces intact.
std::string StartScript(const std::string& programName) {
    return "#!/bin/sh\n"
           "# Starts " +
           programName +
           " with the disc root, the folder of this script, as the current directory.\n"
           "cd \"$(dirname \"$0\")\" || exit 1\n"
           "exec ./" +
           programName + " \"$@\"\n";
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

std::string AutorunInf(const std::string& programName) {
    return "[autorun]\r\nopen=" + programName + "\r\naction=Start " + programName + "\r\n";
}

std::vector<std::string> PlaceProgram(const fs::path& discRoot, const fs::path& program) {
    std::error_code error;
    if (!fs::is_regular_file(program, error)) {
        throw std::runtime_error("no such program file: " + program.string());
    }
    const std::string name = program.filename().string();
    const fs::path placed = discRoot / name;
    // copy_file without options refuses an existing target, so the old file has to go first. A
    // failure to remove it shows up as the copy's error.
    fs::remove(placed, error);  // a copied file of that name; never a link's target
    fs::copy_file(program, placed, error);
    if (error) {
        throw std::runtime_error("cannot copy the program " + program.string() + ": " +
                                 error.message());
    }
    fs::permissions(placed, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    WriteFileReplacing(discRoot / kAutorunInfName, AutorunInf(name));
    WriteFileReplacing(discRoot / kDesktopEntryName, DesktopEntry(name));
    WriteFileReplacing(discRoot / kStartScriptName, StartScript(name));
    // add keeps the permissions the file was written with and only sets the execute bits.
    fs::permissions(discRoot / kStartScriptName,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    return {name, kAutorunInfName, kDesktopEntryName, kStartScriptName};
}

fs::path DefaultProgram() {
    std::error_code error;
    // The link names the running executable itself, so the result does not depend on the current
    // directory or on PATH. When the link cannot be read, or no regular file lies there, the
    // caller gets an empty path.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const fs::path program = self.parent_path() / "autorun_hr";
    return fs::is_regular_file(program, error) ? program : fs::path();
}

}  // namespace disctool
