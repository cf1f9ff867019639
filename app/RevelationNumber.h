#pragma once

#include <string>
#include <string_view>

namespace app {

// Removes every code unit up to U+0020 (blanks and control characters) from both ends.
std::u16string TrimText(std::u16string_view text);

// Brings a typed number to the four-digit form: "182" -> "0182", "12a" -> "0012a".
std::u16string NormalizeRevelationNumber(std::u16string_view text);

// The disc path of a revelation's HTML page: "0182" -> "Lumora\HTML\0\0182.html".
std::string RevelationPagePath(std::u16string_view number);

// False for a typed number that could address something other than a revelation: one holding a
// path separator, a drive colon or "..". Such a number has no page and no archive entry.
bool CanNameRevelation(std::u16string_view number);

}  // namespace app
