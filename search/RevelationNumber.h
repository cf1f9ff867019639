// What a revelation number looks like and where it leads: the rules that the indexer, the
// program's lookup, its result lists and its printing share. A number is four characters with
// leading zeros, optionally followed by a lower-case "a" or "b" ("0182", "0012a").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace search {

// A revelation's page lies in the pages folder (platform::disc::kRevelationPages), in the folder
// named by the number's first character, under the number and this extension.
inline constexpr std::string_view kRevelationPageExtension = ".html";

// How many numbers of the usual form there are: four digits, alone or with "a" or "b".
inline constexpr int kRevelationNumberPlaces = 10000 * 3;

// The place of a number of the usual form among all of them, -1 for any other text. Places
// follow code-unit order: "dddd" < "dddda" < "ddddb" < the next digits.
template <typename Char>
constexpr int RevelationNumberPlace(std::basic_string_view<Char> number) {
    if (number.size() != 4 && number.size() != 5) {
        return -1;
    }
    int digits = 0;
    for (size_t i = 0; i < 4; ++i) {
        const unsigned digit = static_cast<unsigned>(number[i]) - static_cast<unsigned>('0');
        if (digit > 9) {
            return -1;
        }
        digits = digits * 10 + static_cast<int>(digit);
    }
    int suffix = 0;
    if (number.size() == 5) {
        if (number[4] == Char('a')) {
            suffix = 1;
        } else if (number[4] == Char('b')) {
            suffix = 2;
        } else {
            return -1;
        }
    }
    return digits * 3 + suffix;
}

// The number at a place (0 <= place < kRevelationNumberPlaces): the inverse of
// RevelationNumberPlace.
std::u16string RevelationNumberAt(int place);

// True for four ASCII digits, optionally followed by a lower-case "a" or "b".
inline bool IsRevelationNumber(std::string_view text) {
    return RevelationNumberPlace(text) >= 0;
}

// A number padded with leading zeros to at least four characters, nothing else: "12a" -> "012a".
// The archive's entries are named so.
std::u16string PaddedRevelationNumber(std::u16string_view text);

// Brings a typed number to the four-digit form: padded, and then a number of four characters
// that ends in "a" or "b" gets one more zero: "182" -> "0182", "12a" -> "0012a".
std::u16string NormalizeRevelationNumber(std::u16string_view text);

// False for a number that could address something other than a revelation: one holding a path
// separator, a drive colon or "..". Such a number has no page and no archive entry.
bool CanNameRevelation(std::u16string_view number);

// The revelation number of a result line ("0182 Naslov" gives "0182"): the line up to and
// including its first blank (the whole line when it has none), trimmed of code units up to
// U+0020. It stays UTF-16: the page path and the archive's entry name convert it once.
std::u16string RevelationNumberFromLine(std::u16string_view line);

// The disc path of a revelation's HTML page, in the folder named by the number's first
// character: "0182" -> "Lumora\HTML\0\0182.html", in the system code page.
std::string RevelationPagePath(std::u16string_view number);

// The other way, below the pages folder: the number of the page `fileName` in the pages' folder
// `folder` ("0" and "0182.html" give "0182"), its extension matched in any letter case as the
// disc's names are; nothing for a name that is no revelation's page, or a page in the folder of
// another first character.
std::optional<std::string> RevelationNumberOfPage(std::string_view folder,
                                                  std::string_view fileName);

}  // namespace search
