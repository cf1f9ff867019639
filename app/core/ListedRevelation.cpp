#include "app/core/ListedRevelation.h"

#include "app/core/RevelationNumber.h"
#include "platform/CodePage.h"
#include "search/FulltextSearch.h"
#include "search/RevelationPage.h"

namespace app {

std::u16string ListedRevelationNumber(std::u16string_view line) {
    return platform::FromSystemCodePage(search::RevelationNumberFromLine(line));
}

bool OpenListedRevelation(std::u16string_view line, const platform::DiscFileSystem& disc,
                          const DocumentLauncher& launcher) {
    const std::u16string number = ListedRevelationNumber(line);
    // The lines come from the disc's own data; a number that could point elsewhere has no page.
    if (!CanNameRevelation(number)) {
        return false;
    }
    const std::string page = search::RevelationPagePath(number);
    if (!disc.FileExists(page)) {
        return false;
    }
    launcher.OpenDiscDocument(page);
    return true;
}

}  // namespace app
