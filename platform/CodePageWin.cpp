/*
 * Converts between the Windows ANSI code page and UTF-16. The two detail functions do the work on
 * wide strings, and the public pair only reinterprets the code units for them. Each conversion
 * calls the system twice, first to measure and then to fill a string of that size.
 */
#include <windows.h>

#include "platform/CodePage.h"
#include "platform/WideText.h"

namespace platform {

// wchar_t is UTF-16 on Windows: the two string kinds share their code units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace detail {

std::wstring WideFromCodePage(std::string_view text) {
    // The system call treats a zero length as an error, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    // A failed measurement gives length 0, and the result is then an empty string.
    std::wstring out(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.data(), size, out.data(), length);
    }
    return out;
}

std::string CodePageFromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // A character the code page lacks becomes "?" and not a similar-looking letter. The filling
    // call must use the same flags, or its length could differ from the one measured.
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr,
                                           0, "?", nullptr);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), length,
                            "?", nullptr);
    }
    return out;
}

}  // namespace detail

std::string ToSystemCodePage(std::u16string_view text) {
    return detail::CodePageFromWide(
        std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

std::u16string FromSystemCodePage(std::string_view text) {
    const std::wstring wide = detail::WideFromCodePage(text);
    return std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
}

}  // namespace platform
