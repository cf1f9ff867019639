/*
 * Converts revelation numbers between their forms: place in the overall order, typed text, result
 * line and disc page. Typed text is padded first and may then gain one more zero for its letter.
 * The page path and its reverse share one folder rule, the number's first character.
 */
#include "search/RevelationNumber.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/DiscLayout.h"
#include "texts/Trim.h"

namespace search {

// Three places belong to each group of four digits: 547 is 182 * 3 + 1, which gives "0182a".
std::u16string RevelationNumberAt(int place) {
    std::u16string number(4, u'0');
    int digits = place / 3;
    for (size_t i = 4; i-- > 0;) {
        number[i] = static_cast<char16_t>(u'0' + digits % 10);
        digits /= 10;
    }
    const int suffix = place % 3;
    if (suffix != 0) {
        number.push_back(suffix == 1 ? u'a' : u'b');
    }
    return number;
}

std::u16string PaddedRevelationNumber(std::u16string_view text) {
    std::u16string number(text);
    if (number.size() < 4) {
        number.insert(0, 4 - number.size(), u'0');
    }
    return number;
}

std::u16string NormalizeRevelationNumber(std::u16string_view text) {
    std::u16string number = PaddedRevelationNumber(text);
    // Padding turns even an empty text into "0000", so back() has a character to read.
    const char16_t last = number.back();
    // "182a" is already four characters long, so padding leaves it alone and this step makes it
    // "0182a".
    if ((last == u'a' || last == u'b') && number.size() < 5) {
        number.insert(0, 1, u'0');
    }
    return number;
}

bool CanNameRevelation(std::u16string_view number) {
    return number.find_first_of(u"\\/:") == std::u16string_view::npos &&
           number.find(u"..") == std::u16string_view::npos;
}

std::u16string RevelationNumberFromLine(std::u16string_view line) {
    const size_t blank = line.find(u' ');
    // A line that starts with a blank gives an empty number: the cut keeps just that blank, and
    // trimming removes it.
    const std::u16string_view upToBlank =
        blank == std::u16string_view::npos ? line : line.substr(0, blank + 1);
    return std::u16string(texts::TrimBlanks(upToBlank));
}

std::string RevelationPagePath(std::u16string_view number) {
    std::string path(platform::disc::kRevelationPages);
    path += '\\';
    platform::AppendInSystemCodePage(path, number.substr(0, 1));  // the folder
    path += '\\';
    platform::AppendInSystemCodePage(path, number);
    path += kRevelationPageExtension;
    return path;
}

std::optional<std::string> RevelationNumberOfPage(std::string_view folder,
                                                  std::string_view fileName) {
    // For a name shorter than the extension, the subtraction below would wrap.
    if (fileName.size() < kRevelationPageExtension.size()) {
        return std::nullopt;
    }
    const std::string_view number =
        fileName.substr(0, fileName.size() - kRevelationPageExtension.size());
    const std::string_view extension = fileName.substr(number.size());
    const bool isPage =
        std::equal(extension.begin(), extension.end(), kRevelationPageExtension.begin(),
                   [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
    // IsRevelationNumber must come before number[0], which does not exist for a file named just
    // ".html".
    if (!isPage || !IsRevelationNumber(number) || folder.size() != 1 || number[0] != folder[0]) {
        return std::nullopt;
    }
    return std::string(number);
}

}  // namespace search
