// Peak resident memory of a process that has loaded all the search data of the full-size
// edition, against the size of the three files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "BenchEdition.h"
#include "persist/ObjStream.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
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
    // VmHWM is a high-water mark that does not drop when memory is freed, so this has to be read
    // before anything is loaded.
    const long before = StatusKilobytes("VmHWM");
    platform::DiscFileSystem disc(root);
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    ReportLoadFailure handler;
    search::SearchData data(disc, channel, handler);
    // The returned pointers are ignored; a failed load is seen through the handler's flag.
    data.GetStopWordSet();
    data.GetWordIndex();
    data.GetTitleIndex();
    if (handler.failed) {
        std::cerr << "cannot load the search data of " << root << "\n";
        return 1;
    }
    const long peak = StatusKilobytes("VmHWM");
    // A double keeps the ratio fractional: a peak of 204800 kB over 104857600 bytes of files
    // prints 2.
    double files = 0;
    for (const char* name : {"rv.od", "rvt.od", "rvs.od"}) {
        files += static_cast<double>(std::filesystem::file_size(root / name));
    }
    std::cout << "peak RSS before loading: " << before << " kB\n"
              << "peak RSS with all search data: " << peak << " kB\n"
              << "the three files: " << static_cast<long>(files / 1024) << " kB\n"
              << "ratio: " << (peak * 1024.0) / files << "\n";
    return 0;
}
