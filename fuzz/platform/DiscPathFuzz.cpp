// Whatever disc path the program is given, a resolved entry lies inside the disc root.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/TestFiles.h"
#include "platform/DiscFileSystem.h"

namespace fs = std::filesystem;

namespace {

// A small disc, with a file just outside it, made once per process and removed when the
// fuzzer ends.
const fs::path& DiscRoot() {
    static const tests::TempFolder folder;
    static const fs::path root = [] {
        const fs::path& base = folder.Path();
        fs::create_directories(base / "disc/Lumora/HTML/IMAGES");
        fs::create_directories(base / "disc/Docs");
        std::ofstream(base / "outside.txt") << "outside";
        std::ofstream(base / "disc/Lumora/data.zip") << "zip";
        std::ofstream(base / "disc/Lumora/HTML/themen.tab") << "tab";
        std::ofstream(base / "disc/rv.od") << "od";
        return fs::canonical(base / "disc");
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view discPath(reinterpret_cast<const char*>(data), size);
    static const platform::DiscFileSystem disc(DiscRoot());
    const auto resolved = disc.Resolve(discPath);
    if (resolved) {
        const fs::path real = fs::weakly_canonical(*resolved);
        const auto [rootEnd, unused] =
            std::mismatch(DiscRoot().begin(), DiscRoot().end(), real.begin(), real.end());
        if (rootEnd != DiscRoot().end()) {
            abort();  // outside the root
        }
    }
    disc.FileExists(discPath);
    disc.ListFolder(discPath);
    return 0;
}
