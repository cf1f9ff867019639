#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's 8-bit code page is UTF-8 on Linux.

// UTF-16 to the system code page. A lone surrogate becomes '?'.
std::string ToSystemCodePage(std::u16string_view text);

// Appends the text in the system code page to out. ASCII text, on which every system code page
// agrees, is copied as it is, without a conversion.
void AppendInSystemCodePage(std::string& out, std::u16string_view text);

// The system code page to UTF-16. Every byte that does not begin a well-formed sequence becomes
// U+FFFD; code points above U+FFFF become surrogate pairs.
std::u16string FromSystemCodePage(std::string_view text);

}  // namespace platform
