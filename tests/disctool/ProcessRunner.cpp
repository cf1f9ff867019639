/*
 * Starts a program in a child process, collects both of its output streams through pipes and
 * reports its exit code, times and peak memory. The public functions differ only in the arguments
 * they hand on; the work is done in RunArgv, which forks, prepares the child, drains the pipes and
 * then waits. That order matters: the parent has to close its write ends before reading, and has
 * to read before it waits, or the two processes could block each other.
 */
#include "tests/disctool/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace tests {
namespace {

// Reads both pipes as data arrives. Draining one to its end first could hang, because the child
// stops as soon as the other pipe is full. Takes over both descriptors and closes them.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe reports a hang-up in revents even though only POLLIN was asked for, so
            // the end of a stream gets past this test and reaches the read.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished stream is no longer watched. A
                // failed read ends its stream just as the end of the data does.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro, while Clang answers through __has_feature.
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse it in a joint
// condition.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

ProcessResult RunArgv(std::vector<std::string> argv, const std::filesystem::path& workingDirectory,
                      size_t addressSpaceLimit, const std::filesystem::path& stdoutFile = {},
                      const std::filesystem::path& pathPrefix = {},
                      const std::function<void(pid_t)>& whileRunning = {}) {
    // execvp wants writable char pointers with a null pointer at the end. They point into argv,
    // which is therefore a copy of its own and must not change from here on.
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);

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
        // A failed setup step leaves through _exit, which does not flush the output buffers copied
        // from the parent or run its exit handlers. 127 is also what a shell returns for a command
        // it cannot find.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
            _exit(127);
        }
        // This replaces the pipe set up above, so result.out stays empty. The file must exist
        // already: it is neither created nor cut to zero length.
        if (!stdoutFile.empty()) {
            const int file = open(stdoutFile.c_str(), O_WRONLY);
            if (file < 0 || dup2(file, STDOUT_FILENO) < 0) {
                _exit(127);
            }
            close(file);
        }
        // Set in the child, so the tests themselves stay unlimited; the limit survives execvp.
        // Zero means no limit.
        if (addressSpaceLimit != 0) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) {
                _exit(127);
            }
        }
        // Changed before execvp, so the prefix also counts when the program itself is looked up by
        // a bare name.
        if (!pathPrefix.empty()) {
            const char* path = getenv("PATH");
            const std::string value = pathPrefix.string() + ":" + (path != nullptr ? path : "");
            setenv("PATH", value.c_str(), 1);
        }
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    // While the parent held a write end open, the pipes would not report their end and ReadBoth
    // would wait forever.
    close(outPipe[1]);
    close(errPipe[1]);
    // The child may not have reached execvp yet when this is called.
    if (whileRunning) {
        whileRunning(child);
    }
    ProcessResult result;
    ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    rusage usage{};
    // wait4 gives the resource usage of this one child along with its status, not the sum over
    // earlier runs.
    wait4(child, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    const auto secondsOf = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    result.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A child ended by a signal gives 128 plus its number, as in a shell: SIGKILL (9) becomes 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProcessResult Run(const std::vector<std::string>& args,
                  const std::filesystem::path& workingDirectory, size_t addressSpaceLimit,
                  const std::filesystem::path& stdoutFile = {}) {
    std::vector<std::string> argv{DISCTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunArgv(std::move(argv), workingDirectory, addressSpaceLimit, stdoutFile);
}

}  // namespace

// A break at the end adds no empty line: "a\nb\n" gives two lines. Empty lines in the middle are
// kept.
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

ProcessResult RunProgram(const std::vector<std::string>& argv,
                         const std::filesystem::path& workingDirectory) {
    return RunArgv(argv, workingDirectory, 0);
}

ProcessResult RunDisctool(const std::vector<std::string>& args,
                          const std::filesystem::path& workingDirectory) {
    return Run(args, workingDirectory, 0);
}

ProcessResult RunDisctoolWithStdout(const std::vector<std::string>& args,
                                    const std::filesystem::path& stdoutFile) {
    return Run(args, {}, 0, stdoutFile);
}

ProcessResult RunDisctoolInterrupted(const std::vector<std::string>& args,
                                     const std::filesystem::path& pathPrefix,
                                     const std::function<void(int pid)>& interrupt) {
    std::vector<std::string> argv{DISCTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunArgv(std::move(argv), {}, 0, {}, pathPrefix, interrupt);
}

ProcessResult RunDisctoolWithMemoryLimit(const std::vector<std::string>& args, size_t bytes) {
    return Run(args, {}, kUnderAddressSanitizer ? 0 : bytes);
}

}  // namespace tests
