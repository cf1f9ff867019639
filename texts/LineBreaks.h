#pragma once

#include <string>
#include <string_view>

namespace texts {

// The interface texts break their lines with the pair LF, CR; a label or an 8-bit output wants
// one LF per break. Every LF CR pair becomes one LF; every other character stays as it is.
std::u16string WithLineBreaks(std::u16string_view text);

}  // namespace texts
