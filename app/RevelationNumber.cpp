/*
 * Takes typed text to a page path in steps: trim, pad with zeros, then build the path. A separate
 * test tells callers whether the padded number may be used as a name at all.
 */
#include "app/RevelationNumber.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace app {

std::u16string TrimText(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] <= u' ') {
        ++begin;
    }
    // Stopping at begin makes all-blank text come out as an empty string.
    while (end > begin && text[end - 1] <= u' ') {
        --end;
    }
    return std::u16string(text.substr(begin, end - begin));
}

std::u16string NormalizeRevelationNumber(std::u16string_view text) {
    std::u16string number(text);
    if (number.size() < 4) {
        number.insert(0, 4 - number.size(), u'0');
    }
    // Padding has left at least four characters, so back() is valid even for empty input.
    const char16_t last = number.back();
    // The suffix letter does not count towards the four digits: "12a" was padded to "012a" and
    // gains one more zero here, while "0012a" already has five characters and stays.
    if ((last == u'a' || last == u'b') && number.size() < 5) {
        number.insert(0, 1, u'0');
    }
    return number;
}

std::string RevelationPagePath(std::u16string_view number) {
    std::u16string path;
    if (!number.empty()) {
        path += number.front();
    }
    path += u'\\';
    path += number;
    path += u".html";
    return platform::WithBackslash("Lumora") + "HTML\\" + platform::ToSystemCodePage(path);
}

bool CanNameRevelation(std::u16string_view number) {
    return number.find_first_of(u"\\/:") == std::u16string_view::npos &&
           number.find(u"..") == std::u16string_view::npos;
}

}  // namespace app
