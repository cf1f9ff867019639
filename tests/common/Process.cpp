/*
 * Starts programs for tests and gathers their exit codes, output and resource use. RunProgram
 * forks and keeps the two output streams apart, Run spawns and collects into one string, and
 * ChildProcess leaves its program running with the output going to a file. Where pipes are used,
 * the parent first closes its own write ends, then reads to the end of file, and only then waits;
 * waiting first could hang on a child that is blocked on a full pipe. A death by signal is given
 * as 128 plus the signal's number.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern "C" char** environ;

namespace tests {

namespace {

using namespace std::chrono_literals;

// Builds the null-terminated array that the exec and spawn calls take. The pointers lead into the
// given strings, so these must outlive the array and must not be changed or moved while it is in
// use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Works on a copy, so this process keeps its own environment. With A=0, B=2 and C=3, setting A to
// 1 and giving B no value yields A=1 and C=3. Entries are split at their first '=', so a value may
// contain more of them.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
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

// For a child that has ended, not one that is merely stopped. SIGKILL is 9 and gives 137, which a
// program exiting with 137 by itself would give too.
int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Check(int error, const char* what) {
    if (error != 0) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(error));
    }
}

// Waits on both pipes at once: reading one to its end first would hang as soon as the child filled
// the other. Takes over both descriptors and closes each at its end of file.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up may arrive alone, and the read
            // then returns 0 and closes that side.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the closed side no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace

// A program that cannot be started causes no exception: the child leaves with 127, as it does when
// its setup fails, and the caller sees that as the exit code.
ProcessResult RunProgram(std::vector<std::string> argv, const RunOptions& options) {
    const std::filesystem::path& workingDirectory = options.workingDirectory;
    const std::filesystem::path& stdoutFile = options.stdoutFile;
    const std::filesystem::path& pathPrefix = options.pathPrefix;
    const size_t addressSpaceLimit = options.addressSpaceLimit;
    const std::function<void(pid_t)>& whileRunning = options.whileRunning;
    std::vector<char*> pointers = Pointers(argv);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
            // _exit skips the exit handlers and stream buffers copied from the parent, which would
            // otherwise run or be written twice.
            _exit(127);
        }
        if (!stdoutFile.empty()) {
            // Without O_CREAT or O_TRUNC the file must already exist and is not emptied. It takes
            // the place of the pipe, so result.out stays empty.
            const int file = open(stdoutFile.c_str(), O_WRONLY);
            if (file < 0 || dup2(file, STDOUT_FILENO) < 0) {
                _exit(127);
            }
            close(file);
        }
        if (addressSpaceLimit != 0) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) {
                _exit(127);
            }
        }
        // Set before execvp, so the program itself is also looked up in the prefix when its name
        // has no slash.
        if (!pathPrefix.empty()) {
            const char* path = getenv("PATH");
            const std::string value = pathPrefix.string() + ":" + (path != nullptr ? path : "");
            setenv("PATH", value.c_str(), 1);
        }
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    // Nothing is read until this returns, so it must not wait for a child that may fill a pipe. It
    // must not reap the child either, since wait4 below needs its status.
    if (whileRunning) {
        whileRunning(child);
    }
    ProcessResult result;
    ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, where getrusage would add up all children waited for so
    // far.
    wait4(child, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    const auto secondsOf = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    result.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// "a\n\nb\n" gives "a", "" and "b": the last newline starts no further line, and an empty text
// gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool UnderAddressSanitizer() {
    return kUnderAddressSanitizer;
}

CommandResult Run(const std::vector<std::string>& args, ErrorOutput errors) {
    int pipeEnds[2];
    // The flag closes both original ends when the program starts; the copies made by dup2 do not
    // carry it and stay open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (errors == ErrorOutput::Collected) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv = Pointers(argStrings);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        // Always throws here, as the error is not 0, so the code below runs only with a started
        // child.
        Check(error, ("cannot start " + args.front()).c_str());
    }
    CommandResult result;
    char buffer[4096];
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

// The exit code is dropped, so a failing command just gives whatever it printed.
std::string CommandOutput(const std::string& command) {
    return Run({"/bin/sh", "-c", command}).out;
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
    // The actions run in the order added, so standard output is already the file here. The folder
    // changes last, which lets a relative outputFile count from the parent's folder.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (!workDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    }
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<std::string> envStrings = ChangedEnvironment(environment);
    std::vector<char*> envp = Pointers(envStrings);
    const int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // When this throws, the destructor does not run, and there is no child to stop.
    Check(error, ("cannot start " + args.front()).c_str());
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exitCode_) {
        Stop(2s);
    }
}

// Collects the child at most once: afterwards the system may give its pid to another process, so
// the stored exit code answers later calls. With WNOHANG a running child gives false at once; with
// 0 the call blocks until the child ends.
bool ChildProcess::Reap(int options) {
    if (exitCode_) {
        return true;
    }
    int status = 0;
    rusage usage{};
    pid_t done;
    while ((done = wait4(pid_, &status, options, &usage)) < 0 && errno == EINTR) {
    }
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

// Looks before it checks the time, so a limit of 0 still notices a child that has ended. On
// nullopt the child runs on.
std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return exitCode_;
}

// The first Reap matters for kill: a child not yet reaped keeps its pid, so the signal cannot
// reach a stranger. SIGKILL cannot be caught, which is why the last Reap may block.
void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (Reap(WNOHANG)) {
        return;
    }
    kill(pid_, SIGTERM);
    if (!WaitForExit(grace)) {
        kill(pid_, SIGKILL);
        Reap(0);
    }
}

}  // namespace tests
