#pragma once

#include <string>
#include <string_view>

#include "search/QueryWords.h"

namespace search {

// Takes the field before the first TAB off the front of text; without a TAB the field is the
// whole text and text becomes empty.
void NextTabField(std::u16string& text, std::u16string& field);

// Takes the next revelation number off the front of a revelation list. The list is first cut at
// its first TAB and trimmed of code units up to U+0020; a number is then five code units when
// its fifth is "a" or "b", otherwise four (or what is left). Returns false, with the list
// emptied, when only blanks remain.
bool NextRevelationNumber(std::u16string& list, std::u16string& number);

// Calls visit(number) for each number that a loop of NextRevelationNumber takes off list, in
// the same order, without copying the list.
template <class Visit>
void ForEachRevelationNumber(std::u16string_view list, Visit&& visit) {
    const size_t tab = list.find(u'\t');
    if (tab != std::u16string_view::npos) {
        list = list.substr(0, tab);
    }
    const char16_t* p = list.data();
    const char16_t* end = p + list.size();
    while (end > p && IsBlankChar(end[-1])) {
        --end;
    }
    while (true) {
        while (p < end && IsBlankChar(*p)) {
            ++p;
        }
        if (p == end) {
            return;
        }
        size_t length = 4;
        if (end - p >= 5 && (p[4] == u'a' || p[4] == u'b')) {
            length = 5;
        } else if (end - p < 4) {
            length = static_cast<size_t>(end - p);
        }
        visit(std::u16string_view(p, length));
        p += length;
    }
}

}  // namespace search
