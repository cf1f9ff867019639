#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace persist::bench {

using WideMap = std::map<std::u16string, std::u16string>;

// The least a reader of a one-map word index must do: the whole file in one read, each pair
// decoded straight into two strings, appended at the end of the map.
WideMap LoadWideMap(const std::filesystem::path& file);

}  // namespace persist::bench
