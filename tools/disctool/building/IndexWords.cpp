/*
 * Splits UTF-8 text into words in a single pass. Code points are decoded one by one and word
 * characters gather in a UTF-16 buffer; a code point of another kind hands the buffer to the
 * callback and empties it.
 */
#include "tools/disctool/building/IndexWords.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "search/QueryWords.h"

namespace disctool {
namespace {

bool IsWordCodePoint(UChar32 c) {
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
}

}  // namespace

void ForEachIndexWord(std::string_view utf8, const std::function<void(std::u16string&&)>& word) {
    std::u16string current;
    auto finishWord = [&] {
        // The length counts UTF-16 units, so a letter outside the BMP counts as two.
        if (current.size() >= search::kMinimumSearchWordLength) {
            word(search::UpperCase(current));
        }
        current.clear();
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t at = 0;
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);  // c < 0 for an ill-formed sequence
        if (!IsWordCodePoint(c)) {
            finishWord();
            continue;
        }
        char16_t units[2];
        int32_t unitCount = 0;
        U16_APPEND_UNSAFE(units, unitCount, c);
        current.append(units, static_cast<size_t>(unitCount));
    }
    // No separator follows the last word, so it is handed over here.
    finishWord();
}

}  // namespace disctool
