#pragma once

#include <string_view>

namespace texts {

// A code unit at most U+0020: the blank and the control characters, TAB, CR and LF among them.
inline bool IsBlankChar(char16_t c) {
    return c <= u' ';
}

// Removes every code unit up to U+0020 (blanks and control characters) from both ends, as the
// program trims what is typed into a field.
std::u16string_view TrimBlanks(std::u16string_view text);
// The same on 8-bit text, bytes compared as unsigned numbers.
std::string_view TrimBlanks(std::string_view text);

}  // namespace texts
