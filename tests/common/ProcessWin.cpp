// The part of the test processes that the Windows build has: a shell command's output. Its
// tests that need one are the Linux side's; this keeps their programs linking.
#include <cstdio>

#include "common/Process.h"

namespace tests {

std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = _popen(command.c_str(), "rb");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    _pclose(pipe);
    return out;
}

}  // namespace tests
