#include "app/core/ListedRevelation.h"

#include "search/RevelationNumber.h"

namespace app {

bool OpenListedRevelation(std::u16string_view line, const platform::DiscFileSystem& disc,
                          const DocumentLauncher& launcher) {
    const std::u16string number = search::RevelationNumberFromLine(line);
    // The lines come from the disc's own data; a number that could point elsewhere has no page.
    if (!search::CanNameRevelation(number)) {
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
