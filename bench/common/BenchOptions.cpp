/*
 * Compares the arguments after the program's name with the whole "--NAME=" prefix, so "--runs="
 * gives an empty text, not none.
 */
#include "BenchOptions.h"

#include <cstring>

namespace bench {

std::optional<std::string> Option(int argc, char** argv, const std::string& name) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            return std::string(argv[i] + prefix.size());
        }
    }
    return std::nullopt;
}

}  // namespace bench
