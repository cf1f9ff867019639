// Starting another program without a shell: its arguments go to it as they are, and its
// standard streams, working folder and inherited descriptors are set up as asked.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    // `arguments[0]` is the program: a path, or a name looked up in PATH after SearchPath().
    explicit ChildProcess(std::vector<std::string> arguments);

    ChildProcess& SearchPath();
    // The file to run, when it is not `arguments[0]` (which the program still sees as its name).
    ChildProcess& Program(const std::filesystem::path& file);
    ChildProcess& WorkingFolder(const std::filesystem::path& folder);
    // The child's descriptor `fd` opened on `file` with open(2)'s `flags` and `mode`.
    ChildProcess& OpenFile(int fd, const std::filesystem::path& file, int flags, mode_t mode = 0);
    // The child's descriptor `fd` as a copy of `from`.
    ChildProcess& Duplicate(int from, int fd);
    ChildProcess& Close(int fd);

    // Starts the program and returns its process id. Throws std::runtime_error "cannot start
    // PROGRAM: REASON" when it cannot be started.
    pid_t Start() const;

private:
    struct Action {
        enum class Kind { Open, Duplicate, Close } kind;
        int fd;
        int from = -1;
        std::string file;
        int flags = 0;
        mode_t mode = 0;
    };

    std::vector<std::string> arguments_;
    std::string program_;
    bool searchPath_ = false;
    std::string workingFolder_;
    std::vector<Action> actions_;
};

// Waits for the child `pid` to end (through interrupted waits) and returns its exit code, or
// 128 + the signal that ended it. Throws std::runtime_error when it cannot be waited for.
int WaitForExit(pid_t pid);

}  // namespace platform
