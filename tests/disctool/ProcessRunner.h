// Runs the built disctool as a real process and collects what it prints.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tests {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs disctool with the arguments, in `workingDirectory` when it is not empty.
ProcessResult RunDisctool(const std::vector<std::string>& args,
                          const std::filesystem::path& workingDirectory = {});

// Runs disctool with its standard output going to `stdoutFile` (opened for writing).
ProcessResult RunDisctoolWithStdout(const std::vector<std::string>& args,
                                    const std::filesystem::path& stdoutFile);

// Runs disctool with its address space limited to `bytes`, so that a run that would take
// far more memory than it needs fails instead. Under AddressSanitizer, which reserves a vast
// address space of its own, it runs without the limit.
ProcessResult RunDisctoolWithMemoryLimit(const std::vector<std::string>& args, size_t bytes);

}  // namespace tests
