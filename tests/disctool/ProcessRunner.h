// Runs the built disctool as a real process and collects what it prints.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tests {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the child's peak resident memory
    double seconds = 0;      // wall-clock time of the run
    double cpuSeconds = 0;   // the child's processor time, user and system, of all its threads
};

// The lines of a text such as a run's output, without their line breaks.
std::vector<std::string> SplitLines(const std::string& text);

// Whether the tests run under AddressSanitizer, whose memory and time overheads a bound in a
// test must allow for.
bool UnderAddressSanitizer();

// Runs disctool with the arguments, in `workingDirectory` when it is not empty.
ProcessResult RunDisctool(const std::vector<std::string>& args,
                          const std::filesystem::path& workingDirectory = {});

// Runs another program (looked up in PATH when the name has no slash), as RunDisctool does.
ProcessResult RunProgram(const std::vector<std::string>& argv,
                         const std::filesystem::path& workingDirectory = {});

// Runs disctool with its standard output going to `stdoutFile` (opened for writing).
ProcessResult RunDisctoolWithStdout(const std::vector<std::string>& args,
                                    const std::filesystem::path& stdoutFile);

// Runs disctool with `pathPrefix` before the entries of PATH, and calls `interrupt` with its
// process id once it runs (its output is read after `interrupt` returns, so it must print
// little before then).
ProcessResult RunDisctoolInterrupted(const std::vector<std::string>& args,
                                     const std::filesystem::path& pathPrefix,
                                     const std::function<void(int pid)>& interrupt);

// Runs disctool with its address space limited to `bytes`, so that a run that would take
// far more memory than it needs fails instead. Under AddressSanitizer, which reserves a vast
// address space of its own, it runs without the limit.
ProcessResult RunDisctoolWithMemoryLimit(const std::vector<std::string>& args, size_t bytes);

}  // namespace tests
