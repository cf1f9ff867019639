/*
 * Pads typed numbers with zeros and tests whether the result may serve as a name.
 */
#include "app/core/RevelationNumber.h"

namespace app {

std::u16string NormalizeRevelationNumber(std::u16string_view text) {
    std::u16string number(text);
    if (number.size() < 4) {
        number.insert(0, 4 - number.size(), u'0');
    }
    const char16_t last = number.back();
    // Keeps four digits before the letter: "7b" arrives here as "007b" and leaves as "0007b".
    if ((last == u'a' || last == u'b') && number.size() < 5) {
        number.insert(0, 1, u'0');
    }
    return number;
}

bool CanNameRevelation(std::u16string_view number) {
    return number.find_first_of(u"\\/:") == std::u16string_view::npos &&
           number.find(u"..") == std::u16string_view::npos;
}

}  // namespace app
