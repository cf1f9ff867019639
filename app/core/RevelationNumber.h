#pragma once

#include <string>
#include <string_view>

namespace app {

// Brings a typed number to the four-digit form: "182" -> "0182", "12a" -> "0012a".
std::u16string NormalizeRevelationNumber(std::u16string_view text);

// False for a typed number that could address something other than a revelation: one holding a
// path separator, a drive colon or "..". Such a number has no page and no archive entry.
bool CanNameRevelation(std::u16string_view number);

}  // namespace app
