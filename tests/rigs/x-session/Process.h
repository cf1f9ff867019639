// Programs run as real processes by the end-to-end tests and the start-up benchmark.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Changes to the inherited environment: a value of nullopt removes the variable.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct CommandResult {
    int exitCode = -1;  // 128 + the signal when a signal ended it
    std::string out;
};

// Runs a program (looked up in PATH) to its end and returns its exit code and standard output;
// its error output goes to ours.
CommandResult Run(const std::vector<std::string>& args);

// A program started in the background, in its own folder and environment, with its standard
// output and error going to one file. Ended (SIGTERM, then SIGKILL) when the object goes and it
// still runs.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                 const EnvironmentChanges& environment, const std::filesystem::path& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Whether it still runs (reaps it when it has ended).
    bool Running();
    // Its exit code (128 + signal) once it has ended, waiting up to `limit`; nullopt while it
    // still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // Asks it to end (SIGTERM), then kills it when it has not ended within `grace`.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    // The peak resident memory in KiB, once it has ended (from the kernel's accounting).
    long PeakResidentKiB() const { return peakKiB_; }

private:
    bool Reap(int options);

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    long peakKiB_ = 0;
};

}  // namespace e2e
