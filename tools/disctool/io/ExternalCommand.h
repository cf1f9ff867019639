// Running another program (xorriso) without a shell: the arguments go to it as they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace disctool {

// Where the program `name` is: itself when it holds a slash, else the first executable of that
// name in the absolute entries of PATH; nullopt when there is none.
std::optional<std::string> FindProgram(const std::string& name);

// Runs `arguments[0]`, looked up in the absolute entries of PATH, with its standard input
// from /dev/null and its output and messages into `log`. Returns its exit code (128 + signal
// when a signal ended it). Throws std::runtime_error when it cannot be started.
int RunExternalCommand(const std::vector<std::string>& arguments, const std::filesystem::path& log);

// The last lines of a log, to show beside a failure.
std::string LogTail(const std::filesystem::path& log, size_t lines = 20);

}  // namespace disctool
