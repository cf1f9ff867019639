// Runs the built disctool as a real process and collects what it prints.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace disctool_test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs disctool with the arguments, in `workingDirectory` when it is not empty.
ProcessResult RunDisctool(const std::vector<std::string>& args,
                          const std::filesystem::path& workingDirectory = {});

}  // namespace disctool_test
