// The sub-commands of disctool: each takes the arguments after its own name and returns the
// process exit code. Output goes to std::cout, messages to std::cerr.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace disctool {

using Arguments = std::vector<std::string>;

// Thrown by a command whose arguments do not fit its synopsis; main prints the usage text and
// exits with kExitUsage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitLoadError = 3;

int RunDump(const Arguments& args);
int RunSearch(const Arguments& args);
int RunThemes(const Arguments& args);
int RunIndex(const Arguments& args);
int RunStopwords(const Arguments& args);
int RunSeal(const Arguments& args);
int RunVerify(const Arguments& args);
int RunDigest(const Arguments& args);
int RunBuild(const Arguments& args);

}  // namespace disctool
