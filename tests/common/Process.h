// Programs run as real processes by the tests: to their end with their output collected, or in
// the background.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tests {

// Changes to the inherited environment: a value of nullopt removes the variable.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct CommandResult {
    int exitCode = -1;  // 128 + the signal when a signal ended it
    std::string out;
};

// Where a program run to its end writes its error output: to ours, or collected with its
// standard output in the order written.
enum class ErrorOutput { Ours, Collected };

// Runs a program (looked up in PATH) to its end, with no input, and returns its exit code and
// standard output (with its error output when `errors` is Collected). Throws when it cannot start.
CommandResult Run(const std::vector<std::string>& args, ErrorOutput errors = ErrorOutput::Ours);

// What a shell command writes to its standard output; its error output goes to ours. The tests
// build the command from their own folder names.
std::string CommandOutput(const std::string& command);

// A program run to its end with its standard output and error collected apart.
struct ProcessResult {
    int exitCode = -1;  // 128 + the signal when a signal ended it
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the child's peak resident memory
    double seconds = 0;      // wall-clock time of the run
    double cpuSeconds = 0;   // the child's processor time, user and system, of all its threads
};

struct RunOptions {
    std::filesystem::path workingDirectory;  // empty: ours
    std::filesystem::path stdoutFile;        // when set, its standard output goes there instead
    std::filesystem::path pathPrefix;        // put before the entries of PATH
    size_t addressSpaceLimit = 0;            // RLIMIT_AS in bytes; 0: no limit
    // Called with its process id once it runs; its output is read after this returns, so it
    // must print little before then.
    std::function<void(pid_t)> whileRunning;
};

// Runs a program (looked up in PATH when the name has no slash) to its end.
ProcessResult RunProgram(std::vector<std::string> argv, const RunOptions& options = {});

// Whether the tests run under AddressSanitizer, whose memory and time overheads a bound in a
// test must allow for.
bool UnderAddressSanitizer();

// The lines of a text such as a run's output, without their line breaks.
std::vector<std::string> SplitLines(const std::string& text);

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

}  // namespace tests
