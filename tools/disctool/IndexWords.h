// The index words of a text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace disctool {

// Index words shorter than this many UTF-16 code units are not indexed (search words of
// that length are dropped too).
inline constexpr size_t kMinimumIndexWordLength = 3;

// Calls `word` for each maximal run of code points of the Unicode categories L, M and Nd in the
// UTF-8 text, as UTF-16 upper-cased code unit by code unit (as query words are), when it is at
// least kMinimumIndexWordLength code units long. Ill-formed bytes separate words.
void ForEachIndexWord(std::string_view utf8, const std::function<void(std::u16string&&)>& word);

}  // namespace disctool
