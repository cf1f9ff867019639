/*
 * Judges whether a single name may stand on the disc and renders paths so that a report can print
 * them. NameFault and ShownPath step through the bytes with the same decoder, but NameFault gives
 * up at the first ill-formed sequence, while ShownPath escapes the offending byte and goes on.
 * Both spell characters through Shown.
 */
#include "tools/disctool/building/DiscNames.h"

#include <cstdint>
#include <cstdio>

#include "platform/Utf8.h"

namespace disctool {
namespace {

using platform::detail::DecodeUtf8Step;
using platform::detail::Utf8Step;

// What a Joliet name may not hold besides the control characters.
constexpr std::u32string_view kJolietReserved = U"*/:;?\\";

std::string Escaped(uint8_t byte) {
    // Room for the four characters of an escape and the closing null: byte 0x1F becomes \x1F.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

std::string Shown(char32_t c) {
    if (c == U'\\') {
        return "\\\\";
    }
    if (c < 0x20 || c == 0x7F) {
        return Escaped(static_cast<uint8_t>(c));
    }
    std::string text;
    platform::detail::AppendUtf8(text, c);
    return text;
}

}  // namespace

std::string NameFault(std::string_view name, bool joliet) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    size_t units = 0;
    // The first character that Joliet cannot hold is kept, not returned at once, because
    // ill-formed UTF-8 or a backslash further on is reported in preference to it.
    std::string unheld;
    for (size_t at = 0; at < name.size();) {
        const Utf8Step step = DecodeUtf8Step(bytes + at, name.size() - at);
        if (step.kind != Utf8Step::Kind::CodePoint) {
            return "is not valid UTF-8, so no path of the program reaches it";
        }
        const char32_t c = step.codePoint;
        at += static_cast<size_t>(step.length);
        if (c == U'\\') {
            return "holds a backslash, which the disc's paths use to separate folders";
        }
        units += c > 0xFFFF ? 2 : 1;
        if (joliet && unheld.empty() &&
            (c < 0x20 || c > 0xFFFF || kJolietReserved.find(c) != std::u32string_view::npos)) {
            unheld = Shown(c);
        }
    }
    if (!unheld.empty()) {
        return "holds " + unheld + ", which a Joliet name of the image cannot hold";
    }
    // A name of exactly 64 units passes; one of 65 is refused.
    if (joliet && units > kJolietNameLimit) {
        return "is longer than the " + std::to_string(kJolietNameLimit) +
               " characters of a Joliet name of the image (" + std::to_string(units) + ")";
    }
    return {};
}

std::string ShownPath(std::string_view path) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(path.data());
    std::string shown;
    for (size_t at = 0; at < path.size();) {
        const Utf8Step step = DecodeUtf8Step(bytes + at, path.size() - at);
        if (step.kind != Utf8Step::Kind::CodePoint) {
            shown += Escaped(bytes[at]);
            // Moving on by a single byte lets decoding pick up again at the very next one, so no
            // valid character after a bad byte is lost.
            ++at;
            continue;
        }
        shown += Shown(step.codePoint);
        at += static_cast<size_t>(step.length);
    }
    return shown;
}

}  // namespace disctool
