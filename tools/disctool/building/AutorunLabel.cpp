/*
 * Decides whether a UTF-8 label can stand in autorun.inf and turns text into code page 1250. Both
 * ways rest on one strict conversion: the check runs it on single characters, so that it can name
 * those that fail, while the final conversion runs it on the whole text and throws. The two are
 * independent: converting applies neither the length limit nor the ban on control characters, so a
 * caller that wants those kept has to ask for the problems first.
 */
#include "tools/disctool/building/AutorunLabel.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/Utf8.h"

namespace disctool {
namespace {

// The text in code page 1250 through the C library's converter; nullopt when a character has
// no place in it or the text is not UTF-8. No transliteration: a look-alike would be a
// different label.
std::optional<std::string> Converted(std::string_view utf8) {
    const iconv_t converter = iconv_open("CP1250", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("the C library cannot convert to code page 1250");
    }
    std::string in(utf8);
    std::string out(in.size(), '\0');  // one byte a character at most
    char* inNext = in.data();
    size_t inLeft = in.size();
    char* outNext = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &inNext, &inLeft, &outNext, &outLeft);
    iconv_close(converter);
    // The converter reports -1 for ill-formed, cut-off or unmappable input; any of these discards
    // the partial output, so a caller never gets a shortened text.
    if (result == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    // Cuts the unused tail: "č" is two bytes in and one out, so one of the two reserved bytes
    // goes.
    out.resize(out.size() - outLeft);
    return out;
}

struct Scan {
    size_t characters = 0;
    bool wellFormed = true;
    bool control = false;
    std::string missing;  // the characters code page 1250 lacks, as given
};

// Walks the label by code point and stops at the first ill-formed byte, which leaves the other
// findings incomplete; the caller then reports nothing else.
Scan ScanLabel(std::string_view label) {
    Scan scan;
    const auto* bytes = reinterpret_cast<const uint8_t*>(label.data());
    for (size_t i = 0; i < label.size();) {
        const auto step = platform::detail::DecodeUtf8Step(bytes + i, label.size() - i);
        if (step.kind != platform::detail::Utf8Step::Kind::CodePoint) {
            scan.wellFormed = false;
            return scan;
        }
        const std::string_view character = label.substr(i, static_cast<size_t>(step.length));
        ++scan.characters;
        if (step.codePoint < 0x20 || step.codePoint == 0x7F ||
            (step.codePoint >= 0x80 && step.codePoint < 0xA0)) {
            scan.control = true;
        } else if (!Converted(character) && scan.missing.find(character) == std::string::npos) {
            scan.missing += character;
        }
        i += static_cast<size_t>(step.length);
    }
    return scan;
}

}  // namespace

std::vector<std::string> AutorunLabelProblems(std::string_view label) {
    const Scan scan = ScanLabel(label);
    const std::string quoted = "the label \"" + std::string(label) + "\"";
    if (!scan.wellFormed) {
        return {quoted + " is not UTF-8 text"};
    }
    std::vector<std::string> problems;
    // Counts code points, not bytes: 32 times "č" is 64 bytes of UTF-8 and still fits.
    if (scan.characters > kAutorunLabelLimit) {
        problems.push_back(quoted + " has " + std::to_string(scan.characters) +
                           " characters; AutoPlay shows at most " +
                           std::to_string(kAutorunLabelLimit) + " of autorun.inf's label");
    }
    if (scan.control) {
        problems.push_back(quoted + " holds a control character, which would end or break " +
                           "autorun.inf's entry");
    }
    if (!scan.missing.empty()) {
        problems.push_back(quoted + " holds characters that code page 1250 lacks (" + scan.missing +
                           "); Windows reads autorun.inf in that code page, so it would show "
                           "others in their place");
    }
    return problems;
}

std::string InCodePage1250(std::string_view utf8) {
    std::optional<std::string> converted = Converted(utf8);
    if (!converted) {
        throw std::runtime_error("\"" + std::string(utf8) +
                                 "\" cannot be written in code page 1250");
    }
    return *converted;
}

}  // namespace disctool
