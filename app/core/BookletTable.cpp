#include "app/core/BookletTable.h"

#include "platform/DiscLayout.h"
#include "platform/Paths.h"

namespace app {

BookletTable BuildBookletTable() {
    // Built completely first and then taken over in one step, so that nobody sees a partial
    // table.
    BookletTable rows;
    rows.reserve(kBookletCount);
    for (int k = 1; k <= kBookletCount; ++k) {
        const std::string number = std::to_string(k);
        rows.emplace_back(number, std::u16string(BookletTitles()[k - 1]), number + ".pdf");
    }
    return rows;
}

std::string BookletPath(const singleBook& booklet) {
    return platform::WithBackslash(platform::disc::kThemeBooklets) + booklet.FileName;
}

}  // namespace app
