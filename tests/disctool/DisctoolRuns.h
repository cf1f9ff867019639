// Runs the built disctool as a real process (tests::RunProgram) and collects what it prints.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Process.h"

namespace tests {

// Runs disctool with the arguments, in `workingDirectory` when it is not empty.
ProcessResult RunDisctool(const std::vector<std::string>& args,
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
