/*
 * Consumes tab-separated text and packed number lists from the front, handing back one piece per
 * call and leaving the rest in the caller's string.
 */
#include "search/ListTokenizers.h"

#include "texts/Trim.h"

namespace search {

void NextTabField(std::u16string& text, std::u16string& field) {
    const size_t tab = text.find(u'\t');
    if (tab == std::u16string::npos) {
        field = std::move(text);
        // A moved-from string has unspecified content, so it is emptied explicitly.
        text.clear();
        return;
    }
    field.assign(text, 0, tab);
    text.erase(0, tab + 1);
}

bool NextRevelationNumber(std::u16string& list, std::u16string& number) {
    std::u16string field;
    NextTabField(list, field);
    list = std::u16string(texts::TrimBlanks(field));
    if (list.empty()) {
        return false;
    }
    // "0182a0183" yields "0182a" and leaves "0183".
    const size_t length = (list.size() >= 5 && (list[4] == u'a' || list[4] == u'b')) ? 5 : 4;
    number.assign(list, 0, length);
    list.erase(0, std::min(length, list.size()));
    return true;
}

}  // namespace search
