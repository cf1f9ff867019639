// autorun_hr in the disc's Linux program folder: the file that a user starts by hand, from a file
// manager or a terminal, whatever the current folder. It starts the program beside it as the
// disc's start script does: through the folder's own dynamic loader, on the folder's C library
// and libraries, with the disc root as the current folder. The system's loader would run the
// program on the system's C library, and not at all where that is older than the one the
// program was built on. Linked statically, the launcher needs no library of the system's.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/DiscLayout.h"
#include "platform/DiscRoot.h"

namespace {

namespace fs = std::filesystem;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The window platform, chosen as the start script chooses it: X where a display is named, else
// Wayland where a compositor is named or listens on its default socket; none without either.
const char* WindowPlatform() {
    if (IsSet("DISPLAY")) {
        return "xcb";
    }
    const std::string runtime =
        IsSet("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "/nonexistent";
    struct stat socket {};
    if (IsSet("WAYLAND_DISPLAY") ||
        (stat((runtime + "/wayland-0").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode))) {
        return "wayland";
    }
    return nullptr;
}

// Execs the program beside `self` on the folder's loader; returns only on failure.
[[noreturn]] void StartProgram(const fs::path& self, int argc, char** argv) {
    const fs::path folder = self.parent_path();
    std::string loader = (folder / platform::disc::kLinuxLoader).string();
    std::string libraries = (folder / "lib").string();
    std::string program = self.string() + platform::disc::kLinuxLaunchedSuffix;
    std::string inhibitCache = "--inhibit-cache", libraryPath = "--library-path";
    // The loader's --library-path takes the place of LD_LIBRARY_PATH for the program alone, so
    // the programs it starts (a browser, a PDF reader) keep the user's libraries. The
    // machine's library cache belongs to its own C library, which the folder replaces.
    std::vector<char*> arguments = {loader.data(), inhibitCache.data(), libraryPath.data(),
                                    libraries.data(), program.data()};
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    execv(loader.c_str(), arguments.data());
    throw std::runtime_error("cannot start " + loader + ": " + std::strerror(errno));
}

void Run(const fs::path& self, int argc, char** argv) {
    const char* windowPlatform = WindowPlatform();
    if (windowPlatform == nullptr) {
        throw std::runtime_error(
            "no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    // The disc root by the program's own rule for its folder; elsewhere the current folder
    // stays, as it does for the program.
    if (const fs::path root = platform::DiscRootOfProgram(self); !root.empty()) {
        std::error_code error;
        fs::current_path(root, error);
        if (error) {
            throw std::runtime_error("cannot enter the disc root " + root.string() + ": " +
                                     error.message());
        }
    }
    // Qt finds its plugins through qt.conf beside the loader, the process's own executable;
    // the plugin variables would put plugins of another Qt before the folder's.
    setenv("QT_QPA_PLATFORM", windowPlatform, 1);
    unsetenv("QT_PLUGIN_PATH");
    unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    StartProgram(self, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const std::string name = !error ? self.filename().string()
                             : argc > 0 && argv[0] != nullptr
                                 ? fs::path(argv[0]).filename().string()
                                 : "autorun_hr";
    try {
        if (error) {
            throw std::runtime_error("cannot find its own file (/proc/self/exe): " +
                                     error.message());
        }
        Run(self, argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
    }
    return 1;
}
