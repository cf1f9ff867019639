#include "tools/disctool/io/JsonText.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <stdexcept>

namespace disctool {
namespace {

// U+E000 introduces a mark; the code unit after it is U+E000 again for a literal U+E000, or
// U+E001 + (surrogate - U+D800) for a lone surrogate.
constexpr char16_t kMark = 0xE000;
constexpr char16_t kSurrogateBase = 0xE001;
// U+E000 in UTF-8.
constexpr std::string_view kMarkUtf8 = "\xEE\x80\x80";

std::string Utf8FromWellFormedUtf16(const std::u16string& text) {
    if (text.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        throw std::runtime_error("cannot convert text to UTF-8");
    }
    std::string result(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(result.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()),
                &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("cannot convert text to UTF-8");
    }
    return result;
}

// Decodes the 3-byte UTF-8 sequence at text[at].
char16_t DecodeThreeByteUtf8(std::string_view text, size_t at) {
    return static_cast<char16_t>(((static_cast<unsigned char>(text[at]) & 0x0F) << 12) |
                                 ((static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
                                 (static_cast<unsigned char>(text[at + 2]) & 0x3F));
}

}  // namespace

std::string JsonStringFromUtf16(std::u16string_view text) {
    std::u16string marked;
    marked.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            marked += unit;
            marked += text[++i];
        } else if (U16_IS_SURROGATE(unit)) {
            marked += kMark;
            marked += static_cast<char16_t>(kSurrogateBase + (unit - 0xD800));
        } else if (unit == kMark) {
            marked += kMark;
            marked += kMark;
        } else {
            marked += unit;
        }
    }
    return Utf8FromWellFormedUtf16(marked);
}

std::string JsonStringFromUtf8Bytes(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    // At most one UTF-16 code unit per byte, U+FFFD included.
    std::u16string decoded(bytes.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(decoded.data(), static_cast<int32_t>(decoded.size()), &length,
                         bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("cannot decode an 8-bit string as UTF-8");
    }
    decoded.resize(static_cast<size_t>(length));
    return JsonStringFromUtf16(decoded);
}

std::string DumpJson(const nlohmann::ordered_json& document, int indent) {
    const std::string dumped = document.dump(indent);
    std::string result;
    result.reserve(dumped.size());
    size_t done = 0;
    // UTF-8 is self-synchronising and the JSON library leaves private-use characters as they
    // are, so every occurrence of the mark's bytes is a mark followed by its second unit.
    for (size_t at = dumped.find(kMarkUtf8); at != std::string::npos;
         at = dumped.find(kMarkUtf8, done)) {
        result.append(dumped, done, at - done);
        const char16_t second = DecodeThreeByteUtf8(dumped, at + 3);
        if (second == kMark) {
            result += kMarkUtf8;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x",
                          static_cast<unsigned>(0xD800 + (second - kSurrogateBase)));
            result += escape;
        }
        done = at + 6;
    }
    result.append(dumped, done, std::string::npos);
    return result;
}

}  // namespace disctool
