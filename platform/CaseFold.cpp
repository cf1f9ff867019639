/*
 * Turns a UTF-8 name into a key for caseless comparison, one character at a time. ASCII letters
 * are folded by arithmetic and other code points by ICU.
 */
#include <unicode/uchar.h>

#include "platform/DiscFileSystem.h"
#include "platform/Utf8.h"

namespace platform {

std::string FoldCase(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    size_t i = 0;
    while (i < name.size()) {
        if (bytes[i] < 0x80) {
            const char c = name[i];
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            ++i;
            continue;
        }
        const detail::Utf8Step step = detail::DecodeUtf8Step(bytes + i, name.size() - i);
        if (step.kind != detail::Utf8Step::Kind::CodePoint) {
            out.push_back(name[i]);  // not UTF-8: compared as it is
            ++i;
            continue;
        }
        // This folding maps one code point to exactly one, so "ß" stays "ß" and does not match
        // "ss".
        detail::AppendUtf8(out, static_cast<char32_t>(u_foldCase(
                                    static_cast<UChar32>(step.codePoint), U_FOLD_CASE_DEFAULT)));
        i += static_cast<size_t>(step.length);
    }
    return out;
}

}  // namespace platform
