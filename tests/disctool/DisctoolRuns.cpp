/*
 * Starts disctool for the tests in several ways. Each public function fills in the RunOptions
 * fields for its own case and leaves the rest at their defaults, then RunWith puts the binary's
 * path before the arguments and hands both to RunProgram.
 */
#include "tests/disctool/DisctoolRuns.h"

#include <utility>

namespace tests {
namespace {

ProcessResult RunWith(const std::vector<std::string>& args, const RunOptions& options) {
    // The program comes first, so callers pass only what follows it: {"dump", "x"} becomes three
    // entries.
    std::vector<std::string> argv{DISCTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(std::move(argv), options);
}

}  // namespace

ProcessResult RunDisctool(const std::vector<std::string>& args,
                          const std::filesystem::path& workingDirectory) {
    return RunWith(args, {.workingDirectory = workingDirectory});
}

ProcessResult RunDisctoolWithStdout(const std::vector<std::string>& args,
                                    const std::filesystem::path& stdoutFile) {
    return RunWith(args, {.stdoutFile = stdoutFile});
}

ProcessResult RunDisctoolInterrupted(const std::vector<std::string>& args,
                                     const std::filesystem::path& pathPrefix,
                                     const std::function<void(int pid)>& interrupt) {
    return RunWith(args, {.pathPrefix = pathPrefix, .whileRunning = interrupt});
}

ProcessResult RunDisctoolWithMemoryLimit(const std::vector<std::string>& args, size_t bytes) {
    // A limit of 0 means none.
    return RunWith(args, {.addressSpaceLimit = UnderAddressSanitizer() ? 0 : bytes});
}

}  // namespace tests
