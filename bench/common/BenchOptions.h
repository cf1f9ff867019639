// The benchmarks' command-line options, written --NAME=VALUE.
#pragma once

#include <optional>
#include <string>

namespace bench {

// The value of the first --NAME=VALUE among the arguments; none when it is not given.
std::optional<std::string> Option(int argc, char** argv, const std::string& name);

}  // namespace bench
