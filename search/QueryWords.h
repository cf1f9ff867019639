#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/Trim.h"

namespace search {

using texts::IsBlankChar;

// U+2028 LINE SEPARATOR.
inline bool IsLineSeparatorChar(char16_t c) {
    return c == u'\u2028';
}

inline bool IsWordSeparator(char16_t c) {
    return IsBlankChar(c) || IsLineSeparatorChar(c);
}

// The simple Unicode upper-case mapping applied to each code unit on its own, so the length
// never changes; a surrogate code unit maps to itself.
char16_t UpperCaseUnit(char16_t c);
std::u16string UpperCase(std::u16string_view text);
// The simple Unicode lower-case mapping, code unit by code unit in the same way.
std::u16string LowerCase(std::u16string_view text);

// Words shorter than this many UTF-16 code units are neither indexed nor searched for.
inline constexpr size_t kMinimumSearchWordLength = 3;

using StopWordTest = std::function<bool(std::u16string_view upperCasedWord)>;

// Turns a query (already trimmed by the caller) into search words, in query order, duplicates
// kept: the text is cut at runs of separators (IsBlankChar, IsLineSeparatorChar), each piece is
// upper-cased, and pieces shorter than kMinimumSearchWordLength or accepted by isStopWord are
// dropped. Several separators in a row separate two words like a single one.
std::vector<std::u16string> SplitQuery(std::u16string_view query, const StopWordTest& isStopWord);

}  // namespace search
