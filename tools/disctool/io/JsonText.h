// JSON output of text that a json string value cannot hold as it is: UTF-16 with lone
// surrogates, and 8-bit strings that are not well-formed UTF-8.
//
// A json string is UTF-8, which has no form for a lone surrogate. So the string values are
// built with a private-use mark in place of each lone surrogate (JsonStringFromUtf16), the
// document is serialised by the JSON library as usual, and DumpJson then turns each mark into
// the \uXXXX escape of its surrogate. A mark character that occurs in the text itself is
// doubled, so the marks never collide with real content.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace disctool {

// UTF-16 code units as a json string value; lone surrogates are marked for DumpJson.
std::string JsonStringFromUtf16(std::u16string_view text);

// Bytes read as UTF-8, each ill-formed sequence as U+FFFD, as a json string value.
std::string JsonStringFromUtf8Bytes(std::string_view bytes);

// Serialises a document whose strings were made by the functions above. Members keep their
// insertion order.
std::string DumpJson(const nlohmann::ordered_json& document, int indent = 1);

}  // namespace disctool
