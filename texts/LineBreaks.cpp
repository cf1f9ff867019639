/*
 * Copies unit by unit and skips a CR right after an LF, so "a\n\rb" becomes "a\nb".
 */
#include "texts/LineBreaks.h"

namespace texts {

std::u16string WithLineBreaks(std::u16string_view text) {
    std::u16string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        lines += text[i];
        if (text[i] == u'\n' && i + 1 < text.size() && text[i + 1] == u'\r') {
            ++i;  // the CR of the pair
        }
    }
    return lines;
}

}  // namespace texts
