/*
 * Builds up the description of a child process through chained setters, then starts it with
 * posix_spawn. The setters only record what is wanted; Start turns the record into an argument
 * array and a list of file actions. Start changes nothing in the object, so each call launches
 * another process from the same description. The returned id goes to WaitForExit, which also lets
 * the system release the ended child.
 */
#include "platform/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace platform {

ChildProcess::ChildProcess(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    if (arguments_.empty()) {
        throw std::invalid_argument("a child process needs a program");
    }
    // Kept apart from arguments_, so Program() can change the file that runs without changing
    // argv[0].
    program_ = arguments_.front();
}

ChildProcess& ChildProcess::SearchPath() {
    searchPath_ = true;
    return *this;
}

ChildProcess& ChildProcess::Program(const std::filesystem::path& file) {
    program_ = file.string();
    return *this;
}

ChildProcess& ChildProcess::WorkingFolder(const std::filesystem::path& folder) {
    workingFolder_ = folder.string();
    return *this;
}

ChildProcess& ChildProcess::OpenFile(int fd, const std::filesystem::path& file, int flags,
                                     mode_t mode) {
    actions_.push_back({Action::Kind::Open, fd, -1, file.string(), flags, mode});
    return *this;
}

ChildProcess& ChildProcess::Duplicate(int from, int fd) {
    actions_.push_back({Action::Kind::Duplicate, fd, from});
    return *this;
}

ChildProcess& ChildProcess::Close(int fd) {
    actions_.push_back({Action::Kind::Close, fd});
    return *this;
}

pid_t ChildProcess::Start() const {
    std::vector<char*> argv;
    for (const std::string& argument : arguments_) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The array must end with a null pointer, as it carries no count.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder_.empty()) {
        // Added before the other actions, so a relative path given to OpenFile is looked up in the
        // working folder.
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder_.c_str());
    }
    // The child performs these in the order they were added: opening 1 on a file and then
    // duplicating 1 to 2 sends both there, while the reverse order leaves 2 on the old target.
    for (const Action& action : actions_) {
        switch (action.kind) {
            case Action::Kind::Open:
                posix_spawn_file_actions_addopen(&actions, action.fd, action.file.c_str(),
                                                 action.flags, action.mode);
                break;
            case Action::Kind::Duplicate:
                posix_spawn_file_actions_adddup2(&actions, action.from, action.fd);
                break;
            case Action::Kind::Close:
                posix_spawn_file_actions_addclose(&actions, action.fd);
                break;
        }
    }
    pid_t child = 0;
    const char* program = program_.c_str();
    // Both calls return the error number itself, which is why strerror gets spawned and not errno.
    const int spawned = searchPath_
                            ? posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ)
                            : posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program_ + ": " + std::strerror(spawned));
    }
    return child;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("cannot wait for process " + std::to_string(pid));
        }
    }
    // An exit with code 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace platform
