// The system's 8-bit code page against UTF-16, for the Windows side of the library: every path
// and name crosses to the wide calls through these.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

// The system's ANSI code page (GetACP): 1250 under a Croatian locale, 65001 (UTF-8) under
// Windows' "Unicode UTF-8" setting or a manifest's activeCodePage.
unsigned SystemCodePage();

// The code page's bytes as UTF-16 (MultiByteToWideChar); the system's code page unless one is
// given.
std::wstring WideFromCodePage(std::string_view text);
std::wstring WideFromCodePage(std::string_view text, unsigned codePage);

// UTF-16 in the code page (WideCharToMultiByte); the system's code page unless one is given.
// A character the code page lacks, a lone surrogate included, becomes '?': no look-alike, so a
// path never turns into another one (a full-width solidus must not become a separator).
std::string CodePageFromWide(std::wstring_view text);
std::string CodePageFromWide(std::wstring_view text, unsigned codePage);

}  // namespace platform::detail
