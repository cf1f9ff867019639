#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DiscLayout.h"

namespace app {

inline constexpr int kBookletCount = platform::disc::kThemeBookletCount;

// One theme booklet: Lumora\Theme Booklets\<FileName> on the disc.
struct singleBook {
    singleBook(std::string number, std::u16string title, std::string fileName)
        : Number(std::move(number)), Title(std::move(title)), FileName(std::move(fileName)) {}

    std::string Number;    // "1" to "11"
    std::u16string Title;  // the edition's title of the booklet
    std::string FileName;  // "1.pdf" to "11.pdf"
};

// The booklets in menu order; row i has the menu tag i + 1.
using BookletTable = std::vector<singleBook>;

// The edition's booklet titles, compiled in from the edition folder's booklets.json
// (the CMake setting AUTORUN_EDITION).
const std::array<std::u16string_view, kBookletCount>& BookletTitles();

// The 11 rows: number k, the edition's title k, file name "k.pdf".
BookletTable BuildBookletTable();

// The disc path of a booklet's PDF: "Lumora\Theme Booklets\3.pdf".
std::string BookletPath(const singleBook& booklet);

}  // namespace app
