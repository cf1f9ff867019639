#include "platform/CodePage.h"

#include "platform/Utf8.h"

namespace platform {

namespace {

// Calls emit(code point) for each character of the UTF-16 text; a lone surrogate, which has no
// UTF-8 form, comes out as '?'.
template <typename Emit>
void ForEachCodePoint(std::u16string_view text, Emit emit) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = U'?';
        }
        emit(c);
    }
}

}  // namespace

std::string ToSystemCodePage(std::u16string_view text) {
    // Sized exactly first: Croatian text would otherwise grow the string several times.
    size_t length = 0;
    ForEachCodePoint(text, [&](char32_t c) { length += detail::Utf8Length(c); });
    std::string out;
    out.reserve(length);
    ForEachCodePoint(text, [&](char32_t c) { detail::AppendUtf8(out, c); });
    return out;
}

std::u16string FromSystemCodePage(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        const detail::Utf8Step step = detail::DecodeUtf8Step(bytes + i, text.size() - i);
        if (step.kind != detail::Utf8Step::Kind::CodePoint) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        const char32_t c = step.codePoint;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<size_t>(step.length);
    }
    return out;
}

}  // namespace platform
