#include "search/QueryWords.h"

#include <unicode/uchar.h>

namespace search {

char16_t UpperCaseUnit(char16_t c) {
    // Surrogate code units have no mapping of their own; ICU returns them unchanged.
    const UChar32 upper = u_toupper(static_cast<UChar32>(c));
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        c = UpperCaseUnit(c);
    }
    return result;
}

std::u16string LowerCase(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        const UChar32 lower = u_tolower(static_cast<UChar32>(c));
        c = lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
    }
    return result;
}

std::vector<std::u16string> SplitQuery(std::u16string_view query, const StopWordTest& isStopWord) {
    std::vector<std::u16string> words;
    size_t pos = 0;
    while (pos < query.size()) {
        // Separators before a word are skipped as a whole run, so that a second blank does not
        // become part of the next word.
        if (IsWordSeparator(query[pos])) {
            ++pos;
            continue;
        }
        size_t end = pos + 1;
        while (end < query.size() && !IsWordSeparator(query[end])) {
            ++end;
        }
        std::u16string word = UpperCase(query.substr(pos, end - pos));
        pos = end;
        if (word.size() < kMinimumSearchWordLength) {
            continue;
        }
        if (isStopWord && isStopWord(word)) {
            continue;
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace search
