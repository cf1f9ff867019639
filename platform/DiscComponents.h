// How a disc path falls into the names of its folders and file, the same on every system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// Splits a disc path at its backslashes (or slashes) into its components, dropping empty ones
// and "."; nullopt when it would leave the root: absolute, a drive, "..", or a NUL inside.
std::optional<std::vector<std::string>> DiscComponents(std::string_view discPath);

}  // namespace platform::detail
