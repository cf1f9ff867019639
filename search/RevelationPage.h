// Where a revelation's page lies on the disc and what a revelation number looks like: the one
// layout the indexer reads and the program opens.
#pragma once

#include <string>
#include <string_view>

namespace search {

// The folder of the pages (and of the search data), below the disc root.
inline constexpr std::string_view kRevelationPagesFolder = "Lumora\\HTML";
inline constexpr std::string_view kRevelationPageExtension = ".html";

// True for four ASCII digits, optionally followed by a lower-case "a" or "b".
bool IsRevelationNumber(std::string_view text);

// The disc path of a revelation's HTML page, in the folder named by the number's first
// character: "0182" -> "Lumora\HTML\0\0182.html".
std::string RevelationPagePath(std::u16string_view number);

}  // namespace search
