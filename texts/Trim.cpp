/*
 * One template narrows a view from both ends for both overloads, so the result points into the
 * caller's characters and must not outlive them.
 */
#include "texts/Trim.h"

namespace texts {
namespace {

template <typename Char, typename IsBlank>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> text, IsBlank isBlank) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::u16string_view TrimBlanks(std::u16string_view text) {
    return Trim(text, IsBlankChar);
}

std::string_view TrimBlanks(std::string_view text) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be trimmed without
    // the cast.
    return Trim(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

}  // namespace texts
