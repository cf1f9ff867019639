/*
 * Collects the revelation pages from the one-character folders and returns them sorted, each
 * number once, as SearchDataBuilder requires of the pages added to it. DiscFileSystem does the
 * listing and resolving, and RevelationNumberOfPage decides from folder and file name together
 * whether an entry is a page; others are passed over without an error.
 */
#include "tools/disctool/building/RevelationPages.h"

#include <algorithm>
#include <stdexcept>

#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "search/RevelationNumber.h"

namespace disctool {

std::vector<RevelationPage> FindRevelationPages(const std::filesystem::path& discRoot) {
    const platform::DiscFileSystem disc(discRoot);
    if (!disc.FolderExists(platform::disc::kRevelationPages)) {
        throw std::runtime_error("no folder Lumora\\HTML in " + discRoot.string());
    }
    const std::string pagesFolder(platform::disc::kRevelationPages);
    std::vector<RevelationPage> pages;
    for (const platform::DiscEntry& folder : disc.ListFolder(pagesFolder)) {
        if (!folder.isFolder || folder.name.size() != 1) {
            continue;
        }
        const std::string folderPath = pagesFolder + "\\" + folder.name;
        for (const platform::DiscEntry& entry : disc.ListFolder(folderPath)) {
            const auto number = search::RevelationNumberOfPage(folder.name, entry.name);
            if (entry.isFolder || !number) {
                continue;
            }
            if (auto file = disc.Resolve(folderPath + "\\" + entry.name)) {
                pages.push_back({*number, *file});
            }
        }
    }
    // Comparing as text gives the numeric order because each number has four digits: "0042" comes
    // before "0042a", and that before "0043". It also puts equal numbers side by side, so the loop
    // below need only compare neighbours.
    std::sort(pages.begin(), pages.end(),
              [](const RevelationPage& a, const RevelationPage& b) { return a.number < b.number; });
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].number == pages[i - 1].number) {
            throw std::runtime_error("two pages for revelation " + pages[i].number + ": " +
                                     pages[i - 1].file.string() + " and " + pages[i].file.string());
        }
    }
    return pages;
}

}  // namespace disctool
