#include <windows.h>

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/WideText.h"

namespace platform {

// wchar_t is UTF-16 on Windows: the two string kinds share their code units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace detail {

namespace {

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// UTF-8 holds every character but a lone surrogate, which the system would turn into U+FFFD
// (three bytes): here it is '?', as in every other code page.
std::wstring WithoutLoneSurrogates(std::wstring_view text) {
    std::wstring out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHighSurrogate(out[i]) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(out[i]) || IsLowSurrogate(out[i])) {
            out[i] = L'?';
        }
    }
    return out;
}

}  // namespace

unsigned SystemCodePage() {
    return GetACP();
}

std::wstring WideFromCodePage(std::string_view text, unsigned codePage) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), size, out.data(), length);
    }
    return out;
}

std::string CodePageFromWide(std::wstring_view text, unsigned codePage) {
    if (text.empty()) {
        return {};
    }
    // The system refuses both the flag and a default character for UTF-8 (the code page of
    // Windows' "Unicode UTF-8" setting and of a manifest's activeCodePage), which has no
    // character to lack and no look-alike to pick.
    const bool utf8 = codePage == CP_UTF8;
    const std::wstring checked = utf8 ? WithoutLoneSurrogates(text) : std::wstring();
    const std::wstring_view source = utf8 ? std::wstring_view(checked) : text;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* missing = utf8 ? nullptr : "?";
    const int size = static_cast<int>(source.size());
    const int length =
        WideCharToMultiByte(codePage, flags, source.data(), size, nullptr, 0, missing, nullptr);
    std::string out(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0) {
        WideCharToMultiByte(codePage, flags, source.data(), size, out.data(), length, missing,
                            nullptr);
    }
    return out;
}

std::wstring WideFromCodePage(std::string_view text) {
    return WideFromCodePage(text, SystemCodePage());
}

std::string CodePageFromWide(std::wstring_view text) {
    return CodePageFromWide(text, SystemCodePage());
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
