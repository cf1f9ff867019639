// The disc's label in autorun.inf. Windows reads the file in its ANSI code page, which is 1250
// on Croatian systems, so the label is written in that code page; AutoPlay shows at most 32 of
// its characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace disctool {

inline constexpr size_t kAutorunLabelLimit = 32;

// Why the UTF-8 label cannot go into autorun.inf, one text per reason; empty when it can.
std::vector<std::string> AutorunLabelProblems(std::string_view label);

// The UTF-8 text in code page 1250. Throws std::runtime_error naming the text when it is not
// UTF-8 or holds a character that the code page lacks.
std::string InCodePage1250(std::string_view utf8);

}  // namespace disctool
