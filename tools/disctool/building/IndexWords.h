// The index words of a text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace disctool {

// Calls `word` for each maximal run of code points of the Unicode categories L, M and Nd in the
// UTF-8 text, as UTF-16 upper-cased code unit by code unit (as query words are), when it is at
// least search::kMinimumSearchWordLength code units long. Ill-formed bytes separate words.
void ForEachIndexWord(std::string_view utf8, const std::function<void(std::u16string&&)>& word);

}  // namespace disctool
