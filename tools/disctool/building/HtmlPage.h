// The text of a revelation page: what the index is built from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace disctool {

struct PageText {
    // The character data of the title and the body (not of script and style), character
    // references decoded, as UTF-8. Element boundaries other than those of phrasing elements
    // (b, i, span, ...) separate words.
    std::string text;
    // The title with white space collapsed and trimmed; absent when the page has no title or
    // an empty one.
    std::optional<std::u16string> title;
};

// The largest page read. The text conversions take 32-bit lengths, and a page's text may grow
// threefold on its way to UTF-8.
inline constexpr size_t kLargestPage = size_t{512} << 20;

// Parses a page held in memory. It is read in its declared encoding (a byte-order mark, else
// the charset of a meta element), UTF-8 when none is declared; ill-formed bytes become U+FFFD.
// Throws std::runtime_error for an encoding that is declared but unknown, and for a page larger
// than `largestPage` (another bound than kLargestPage for tests only).
PageText ParsePage(std::string_view bytes, size_t largestPage = kLargestPage);

// Reads and parses a page file; throws std::runtime_error naming the file when it cannot be
// read, or is larger than `largestPage`.
PageText ReadPage(const std::filesystem::path& file, size_t largestPage = kLargestPage);

}  // namespace disctool
