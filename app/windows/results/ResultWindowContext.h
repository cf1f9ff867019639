#pragma once

#include <functional>
#include <string_view>

#include "app/core/DocumentLauncher.h"
#include "platform/DiscFileSystem.h"
#include "search/SearchData.h"

namespace app::windows {

// What a result window needs of the program. The search data outlive every result window: the
// theme window's lines point into the theme table.
struct ResultWindowContext {
    search::SearchData& searchData;
    const platform::DiscFileSystem& disc;
    const app::DocumentLauncher& launcher;
    std::function<void(std::u16string_view)> printRevelation;  // PrintRevelation, result ignored
};

}  // namespace app::windows
