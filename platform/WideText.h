// The system's 8-bit code page against UTF-16, for the Windows side of the library: every path
// and name crosses to the wide calls through these.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

// The code page's bytes as UTF-16 (MultiByteToWideChar).
std::wstring WideFromCodePage(std::string_view text);

// UTF-16 in the code page (WideCharToMultiByte). A character the code page lacks, a lone
// surrogate included, becomes '?': no look-alike, so a path never turns into another one (a
// full-width solidus must not become a separator).
std::string CodePageFromWide(std::wstring_view text);

}  // namespace platform::detail
