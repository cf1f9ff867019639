// The theme-table reader on arbitrary bytes: UTF-8 lines decoded as the text reader does, each
// line made into a theme and put into the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Utf8LineReader.h"
#include "search/ListTokenizers.h"
#include "search/ThemeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::u16string> lines =
        platform::DecodeUtf8Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    search::ThemeTable table;
    search::AddThemeLines(table, lines);

    // Each key holds the theme of the last line with that key.
    std::map<std::string, size_t> lastLine;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::u16string rest = lines[i];
        std::u16string key;
        search::NextTabField(rest, key);
        lastLine[platform::ToSystemCodePage(key)] = i;
    }
    if (table.size() != lastLine.size()) {
        std::abort();
    }
    for (const auto& [key, theme] : table) {
        const auto found = lastLine.find(key);
        if (found == lastLine.end() || theme->Key != key) {
            std::abort();
        }
        const std::unique_ptr<search::singleThema> expected =
            search::ThemeFromLine(lines[found->second]);
        if (theme->Title != expected->Title || theme->Description != expected->Description ||
            theme->RevelationList != expected->RevelationList ||
            theme->Title.find(u'\t') != std::u16string::npos ||
            theme->Description.find(u'\t') != std::u16string::npos) {
            std::abort();
        }
    }
    return 0;
}
