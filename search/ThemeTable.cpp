/*
 * Builds the theme table from TAB-separated text. ThemeFromLine makes one theme from a line and
 * PutTheme files it under its key, whether the lines come from memory or from a disc file read one
 * at a time.
 */
#include "search/ThemeTable.h"

#include "platform/CodePage.h"
#include "platform/DiscFile.h"
#include "platform/Error.h"
#include "platform/Utf8LineReader.h"
#include "search/ListTokenizers.h"

namespace search {

const persist::TClass& singleThema::Class() {
    static const persist::TClass metadata{"singleThema", &persist::TObject::Class(),
                                          &persist::MakeBlank<singleThema>};
    return metadata;
}

std::unique_ptr<singleThema> ThemeFromLine(std::u16string line) {
    std::u16string key;
    std::u16string revelationList;
    auto theme = std::make_unique<singleThema>();
    // Each call takes the next field off the front of line, so the order of the calls is the
    // column order: "7", "Tema", "Opis", "0182" become Key, Title, Description and RevelationList.
    NextTabField(line, key);
    NextTabField(line, theme->Title);
    NextTabField(line, theme->Description);
    NextTabField(line, revelationList);
    theme->Key = platform::ToSystemCodePage(key);
    theme->RevelationList = platform::ToSystemCodePage(revelationList);
    return theme;
}

void PutTheme(ThemeTable& table, std::unique_ptr<singleThema> theme) {
    // Copied out first, because the theme is moved away below.
    std::string key = theme->Key;
    auto found = table.find(key);
    if (found != table.end()) {
        // This destroys the earlier theme, so pointers to it dangle; of two lines with one key,
        // the later wins.
        found->second = std::move(theme);
    } else {
        table.emplace(std::move(key), std::move(theme));
    }
}

void AddThemeLines(ThemeTable& table, const std::vector<std::u16string>& lines) {
    for (const std::u16string& line : lines) {
        PutTheme(table, ThemeFromLine(line));
    }
}

void ReadThemeFile(const std::filesystem::path& file, ThemeTable& table) {
    ReadThemeFile(platform::OpenRegularFile(file), table);
}

void ReadThemeFile(const platform::DiscFile& file, ThemeTable& table) {
    // Exactly 4194304 bytes still pass; the cast makes a negative size huge, so it is refused too.
    if (static_cast<uint64_t>(file.Size()) > kLargestThemeFile) {
        throw platform::Error("Cannot read file " + file.Native().string() +
                              ": it is larger than " + std::to_string(kLargestThemeFile) +
                              " bytes.");
    }
    platform::Utf8LineReader reader(file, {kLargestThemeFile, kLongestThemeLine});
    std::u16string line;
    while (reader.ReadLine(line)) {
        PutTheme(table, ThemeFromLine(std::move(line)));
        // A moved-from string has an unspecified value, so it is emptied before its reuse.
        line.clear();
    }
}

}  // namespace search
