/*
 * Fills the "%s" places of a text on a copy, from left to right; an argument that finds no place
 * is dropped without an error.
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

std::u16string FormatText(std::u16string_view text, std::u16string_view first,
                          std::u16string_view second) {
    std::u16string result(text);
    const auto place = result.find(u"%s");
    if (place == std::u16string::npos) {
        return result;
    }
    result.replace(place, 2, first);
    // Resumes behind the inserted text: a three-unit first put at 4 makes it start at 7, skipping
    // any "%s" inside first.
    const auto next = result.find(u"%s", place + first.size());
    if (next != std::u16string::npos) {
        result.replace(next, 2, second);
    }
    return result;
}

}  // namespace texts
