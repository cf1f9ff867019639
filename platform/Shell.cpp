#include "platform/Shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"
#include "platform/ShellWatch.h"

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
        std::string candidate = std::string(dir) + "/" + name;
        if (!dir.empty() && dir.front() == '/' && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return {};
        }
        dirs.remove_prefix(colon + 1);
    }
}

// A verb as the program that does it: its arguments (the program's path first, empty when
// PATH has no such program), the folder it runs in, the file's native path, and what its
// failure means.
struct VerbCommand {
    std::vector<std::string> args;
    std::string workDir;
    std::string file;
    ShellRefusal refusal;
};

std::optional<VerbCommand> CommandOf(std::string_view verb, std::string_view file,
                                     std::string_view directory) {
    const std::string fullProgramPath = !file.empty() && file.front() == '\\'
                                            ? std::string(file)
                                            : WithBackslash(directory) + std::string(file);
    fs::path native = NativePath(fullProgramPath);
    native = ResolveLetterCase(native).value_or(native);
    std::error_code error;
    native = fs::absolute(native, error);
    if (error) {
        return std::nullopt;
    }
    fs::path workDir = directory.empty() ? fs::path() : NativePath(directory);
    if (!workDir.empty()) {
        workDir = ResolveLetterCase(workDir).value_or(workDir);
    }
    if (workDir.empty()) {
        workDir = native.parent_path();
    }

    VerbCommand command{{}, workDir.string(), native.string(), ShellRefusal::NoProgram};
    if (verb == "open") {
        command.args = {FindProgram("xdg-open"), native.string()};
    } else if (verb == "print") {
        command.args = {FindProgram("lp"), "--", native.string()};
        command.refusal = ShellRefusal::NoPrinter;
    } else {
        return std::nullopt;  // no other verb is known; like the shell, say nothing
    }
    return command;
}

// Whether the verb's program ended telling that the verb cannot be done. lp ends with 1 for
// every job it could not queue. xdg-open ends with 3 when it knows no program for the file, and
// with 4 when the desktop's own opener failed, which is how a desktop (gio open, kde-open) says
// that it has no application for the file. 127 is the helper's: the program could not start.
bool Refused(ShellRefusal refusal, int exitCode) {
    if (refusal == ShellRefusal::NoPrinter) {
        return exitCode != 0;
    }
    return exitCode == 3 || exitCode == 4 || exitCode == 127;
}

// The helper that runs the program and then writes its exit code to descriptor 3. A shell is
// small to keep while a viewer runs, unlike a copy of this process; the program and its
// arguments are its positional parameters, never parsed as shell text, and the program gets
// no descriptor 3.
std::vector<std::string> UnderExitCodeHelper(const std::vector<std::string>& args) {
    std::vector<std::string> helper = {"/bin/sh", "-c", "\"$@\" 3>&-; echo $? >&3", "sh"};
    helper.insert(helper.end(), args.begin(), args.end());
    return helper;
}

constexpr int kStatusDescriptor = 3;

// Starts args[0] with `workDir` as its working directory, detached from this process: the
// intermediate child starts a session, forks the program and ends at once; it is reaped here, so
// the program is adopted by init and leaves no zombie. With a status descriptor, the program
// gets it as its descriptor 3 (for the exit-code helper); without, it gets no descriptor of ours
// beyond the standard ones. Only async-signal-safe calls after fork. Throws std::system_error
// when no process can be made.
void SpawnDetached(const std::vector<std::string>& args, const std::string& workDir,
                   int statusFd = -1) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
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
            int firstToClose = kStatusDescriptor;
            if (statusFd >= 0) {
                // dup2 onto itself would keep the close-on-exec flag.
                if (statusFd == kStatusDescriptor) {
                    fcntl(kStatusDescriptor, F_SETFD, 0);
                } else if (dup2(statusFd, kStatusDescriptor) < 0) {
                    _exit(127);
                }
                firstToClose = kStatusDescriptor + 1;
            }
            // Our descriptors (the open archive, sockets) are none of the program's business.
            if (close_range(static_cast<unsigned>(firstToClose), ~0U, 0) != 0) {
                for (int fd = firstToClose; fd < 1024; ++fd) {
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
    const std::optional<VerbCommand> command = CommandOf(verb, file, directory);
    if (!command || command->args.front().empty()) {
        return;
    }
    try {
        SpawnDetached(command->args, command->workDir);
    } catch (const std::system_error&) {
        // No process to spare: silent, as the shell's failures are.
    }
}

WatchedShell::WatchedShell(Report report)
    : report_(std::move(report)), watch_(std::make_unique<Watch>()) {}

WatchedShell::~WatchedShell() = default;

void WatchedShell::Execute(std::string_view verb, std::string_view file,
                           std::string_view directory) {
    const std::optional<VerbCommand> command = CommandOf(verb, file, directory);
    if (!command) {
        return;
    }
    if (command->args.front().empty()) {
        report_(command->refusal, command->file);
        return;
    }
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        ShellExecute(verb, file, directory);  // unheard, but done
        return;
    }
    try {
        SpawnDetached(UnderExitCodeHelper(command->args), command->workDir, status[1]);
    } catch (const std::system_error&) {
        close(status[0]);
        close(status[1]);
        return;
    }
    close(status[1]);
    fcntl(status[0], F_SETFL, O_NONBLOCK);
    try {
        watch_->Add(status[0], [this, refusal = command->refusal, file = command->file](int code) {
            if (Refused(refusal, code)) {
                report_(refusal, file);
            }
        });
    } catch (const std::system_error&) {
        // No thread to listen with: the verb goes on unheard.
    }
}

}  // namespace platform
