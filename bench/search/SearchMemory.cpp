// Peak resident memory of a process that has loaded all the search data of the full-size
// edition, against the size of the three files; then the memory that the search with diacritics
// folded adds (its folded copy of the index, made by its first search), against the text of the
// index words.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "BenchEdition.h"
#include "persist/ObjStream.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/FoldedSearch.h"
#include "search/FulltextSearch.h"
#include "search/SearchData.h"

namespace {

// Keeps a failure in a flag, which main tests once after all three loads.
class ReportLoadFailure : public search::LoadFailureHandler {
public:
    void ReportLoadError() override { failed = true; }
    bool failed = false;
};

// A field of /proc/self/status in kB.
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The match must start the line and include the colon, so a longer field name does not
        // match. For "VmHWM:   5120 kB", stol skips the blanks, stops at the unit and gives 5120.
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

}  // namespace

int main() {
    persist::RegisterContainerClasses();
    const auto root = search::bench::EditionRoot();
    const long before = StatusKilobytes("VmHWM");
    platform::DiscFileSystem disc(root);
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    ReportLoadFailure handler;
    search::SearchData data(disc, channel, handler);
    data.GetStopWordSet();
    data.GetWordIndex();
    data.GetTitleIndex();
    if (handler.failed) {
        std::cerr << "cannot load the search data of " << root << "\n";
        return 1;
    }
    const long peak = StatusKilobytes("VmHWM");
    double files = 0;
    for (const char* name : {"rv.od", "rvt.od", "rvs.od"}) {
        files += static_cast<double>(std::filesystem::file_size(root / name));
    }
    std::cout << "peak RSS before loading: " << before << " kB\n"
              << "peak RSS with all search data: " << peak << " kB\n"
              << "the three files: " << static_cast<long>(files / 1024) << " kB\n"
              << "ratio: " << (peak * 1024.0) / files << "\n";

    // A word found nowhere: the search runs once more with the diacritics folded, which makes
    // the folded copy.
    const search::WordIndex& index = *data.GetWordIndex();
    const long resident = StatusKilobytes("VmRSS");
    search::RunFulltextSearch(data, u"QXQXQ");
    const long withFolded = StatusKilobytes("VmRSS");
    double keyText = 0;
    for (size_t i = 0; i < index.Size(); ++i) {
        keyText += static_cast<double>(index.Key(i).size() * sizeof(char16_t));
    }
    const size_t folded = data.Folded().WordIndexOf(index).MemoryBytes();
    std::cout << "the folded copy of the index: " << folded / 1024 << " kB ("
              << data.Folded().WordIndexOf(index).Size() << " of " << index.Size()
              << " index words)\n"
              << "resident memory it adds (with the folder's table): " << withFolded - resident
              << " kB\n"
              << "the text of the index words: " << static_cast<long>(keyText / 1024) << " kB\n"
              << "ratio: " << static_cast<double>(folded) / keyText << " (resident "
              << (static_cast<double>(withFolded - resident) * 1024.0) / keyText << ")\n";
    return 0;
}
