#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persist/Object.h"

namespace platform {
class DiscFile;
}

namespace search {

// One theme of the theme table: a line of Lumora\HTML\themen.tab.
class singleThema : public persist::TObject {
public:
    static const persist::TClass& Class();
    const persist::TClass& ClassType() const override { return Class(); }

    std::string Key;  // system code page
    std::u16string Title;
    std::u16string Description;
    std::string RevelationList;  // system code page; the format of NextRevelationNumber
};

// Theme key -> theme, in ascending byte order of the keys. The table owns its themes.
using ThemeTable = std::map<std::string, std::unique_ptr<singleThema>>;

// The theme of one line: four TAB-separated fields, missing ones empty, text after a fourth
// TAB ignored, nothing trimmed.
std::unique_ptr<singleThema> ThemeFromLine(std::u16string line);

// Puts a theme into the table; a theme whose key is already present takes that entry's place.
void PutTheme(ThemeTable& table, std::unique_ptr<singleThema> theme);

// Puts the theme of every line into table, in line order.
void AddThemeLines(ThemeTable& table, const std::vector<std::u16string>& lines);

// The bounds of a theme file: a real table is a few kilobytes, with lines of a few hundred
// characters. Beyond them the file is refused (platform::Error) rather than held in memory.
inline constexpr uint64_t kLargestThemeFile = 4 * 1024 * 1024;
inline constexpr size_t kLongestThemeLine = 64 * 1024;  // UTF-16 code units

// Reads a theme file (UTF-8, one theme a line) into table, line by line, so the lines read
// before a failure stay. Throws platform::Error when the file cannot be opened or read, is not
// a regular file, or exceeds the bounds above.
void ReadThemeFile(const std::filesystem::path& file, ThemeTable& table);
void ReadThemeFile(const platform::DiscFile& file, ThemeTable& table);

}  // namespace search
