/*
 * Starts programs with posix_spawnp and reduces the way they end to one exit number. Run blocks:
 * it reads the program's output to the end, then waits for it. ChildProcess starts its program in
 * the constructor and is polled afterwards. Its waiting goes through Reap, which stores the exit
 * code once, and the later calls answer from that stored value.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

extern "C" char** environ;

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The result points into the strings' own buffers, so the vector passed in must stay alive and
// unchanged until the spawn call has returned.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    // The spawn call finds the end of the array by this null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

// Collects the variables in a map, so a change replaces an inherited value instead of adding a
// second entry for the same name. Changes apply in order: the last one for a name wins.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // Only the first '=' separates: "A=b=c" gives the name A and the value "b=c".
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : variables) {
        out.push_back(name + "=" + value);
    }
    return out;
}

// A program ended by SIGTERM (15) gives 143, and one ended by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Takes the error number itself, because posix_spawnp returns it instead of setting errno.
void Check(int error, const char* what) {
    if (error != 0) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(error));
    }
}

}  // namespace

CommandResult Run(const std::vector<std::string>& args) {
    int pipeEnds[2];
    // With O_CLOEXEC, other programs started meanwhile do not keep the write end open. The
    // duplicate made on standard output loses the flag and so survives into the child.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv = Pointers(argStrings);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our write end must go before the reading starts, or read would never report the end of the
    // output.
    close(pipeEnds[1]);
    if (error != 0) {
        // Check throws here, so the read end is closed first.
        close(pipeEnds[0]);
        Check(error, ("cannot start " + args.front()).c_str());
    }
    CommandResult result;
    char buffer[4096];
    // Reads before waiting: a child that fills the pipe would block and never end if we waited for
    // it first.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        result.out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = ExitCodeOf(status);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::filesystem::path& workDir,
                           const EnvironmentChanges& environment,
                           const std::filesystem::path& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order they were added, so standard output is already the file when
    // standard error becomes a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Added after the file is opened, so a relative output path counts from our folder, not from
    // workDir.
    if (!workDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    }
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<std::string> envStrings = ChangedEnvironment(environment);
    std::vector<char*> envp = Pointers(envStrings);
    const int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Check(error, ("cannot start " + args.front()).c_str());
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exitCode_) {
        Stop(2s);
    }
}

// With WNOHANG this only polls, with 0 it blocks. Once the exit code is stored, the pid is not
// waited for again, since the kernel may have given it to another process.
bool ChildProcess::Reap(int options) {
    if (exitCode_) {
        return true;
    }
    int status = 0;
    rusage usage{};
    pid_t done;
    while ((done = wait4(pid_, &status, options, &usage)) < 0 && errno == EINTR) {
    }
    // wait4 returns 0 under WNOHANG while the child still runs.
    if (done != pid_) {
        return false;
    }
    exitCode_ = ExitCodeOf(status);
    peakKiB_ = usage.ru_maxrss;
    return true;
}

bool ChildProcess::Running() {
    return !Reap(WNOHANG);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Polls before looking at the clock, so a limit of zero still notices a program that has
    // already ended.
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return exitCode_;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (Reap(WNOHANG)) {
        return;
    }
    // The child has not been reaped yet, so its pid cannot have passed to another process.
    kill(pid_, SIGTERM);
    if (!WaitForExit(grace)) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be caught or ignored, so a blocking wait is in order here.
        Reap(0);
    }
}

}  // namespace e2e
