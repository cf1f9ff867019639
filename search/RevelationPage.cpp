/*
 * Checks the form of a revelation number and builds the path of its page; the path builder does
 * not itself check the number it is given.
 */
#include "search/RevelationPage.h"

#include "platform/CodePage.h"

namespace search {

bool IsRevelationNumber(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) {
        return false;
    }
    // The length test above makes indexes 0 to 3 readable.
    for (size_t i = 0; i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return text.size() == 4 || text[4] == 'a' || text[4] == 'b';
}

std::string RevelationPagePath(std::u16string_view number) {
    std::string path(kRevelationPagesFolder);
    path += '\\';
    platform::AppendInSystemCodePage(path, number.substr(0, 1));  // the folder
    path += '\\';
    platform::AppendInSystemCodePage(path, number);
    path += kRevelationPageExtension;
    return path;
}

}  // namespace search
