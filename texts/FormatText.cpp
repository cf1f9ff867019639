/*
 * Fills in one argument by a single find and replace; text without "%s" comes back unchanged.
 */
#include "texts/UiTexts.h"

namespace texts {

std::u16string FormatText(std::u16string_view text, std::u16string_view argument) {
    std::u16string result(text);
    const auto place = result.find(u"%s");
    if (place != std::u16string::npos) {
        result.replace(place, 2, argument);
    }
    return result;
}

}  // namespace texts
