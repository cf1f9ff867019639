#include "platform/Shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"

namespace platform {

namespace fs = std::filesystem;
extern "C" char** environ;

namespace {

// The program's full path from PATH, looked up before forking (execv needs no search then).
// Only absolute entries count: an empty or relative entry would be taken from the current
// directory, which is the disc root, so a disc could bring its own opener.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        const std::string candidate = std::string(dir) + "/" + name;
        if (!dir.empty() && dir.front() == '/' && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return {};
        }
        dirs.remove_prefix(colon + 1);
    }
}

// Starts argv[0] with `workDir` as its working directory, detached from this process: the
// intermediate child starts a session, forks the program and ends at once; it is reaped here, so
// the program is adopted by init and leaves no zombie. Only async-signal-safe calls after fork.
void SpawnDetached(const std::vector<std::string>& args, const std::string& workDir) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return;
    }
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            if (!workDir.empty() && chdir(workDir.c_str()) != 0) {
                _exit(127);
            }
            const int null = open("/dev/null", O_RDONLY);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
            }
            // Our descriptors (the open archive, sockets) are none of the program's business.
            if (close_range(3, ~0U, 0) != 0) {
                for (int fd = 3; fd < 1024; ++fd) {
                    close(fd);
                }
            }
            execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void ShellExecute(std::string_view verb, std::string_view file, std::string_view directory) {
    const std::string fullProgramPath = !file.empty() && file.front() == '\\'
                                            ? std::string(file)
                                            : WithBackslash(directory) + std::string(file);
    fs::path native = NativePath(fullProgramPath);
    native = ResolveLetterCase(native).value_or(native);
    std::error_code error;
    native = fs::absolute(native, error);
    if (error) {
        return;
    }
    fs::path workDir = directory.empty() ? fs::path() : NativePath(directory);
    if (!workDir.empty()) {
        workDir = ResolveLetterCase(workDir).value_or(workDir);
    }
    if (workDir.empty()) {
        workDir = native.parent_path();
    }

    std::vector<std::string> args;
    if (verb == "open") {
        args = {FindProgram("xdg-open"), native.string()};
    } else if (verb == "print") {
        args = {FindProgram("lp"), "--", native.string()};
    } else {
        return;  // no other verb is known; like the shell, say nothing
    }
    if (args.front().empty()) {
        return;
    }
    SpawnDetached(args, workDir.string());
}

}  // namespace platform
