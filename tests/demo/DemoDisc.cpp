/*
 * Runs disctool and the disc script as child processes with both output streams joined, so a
 * failed check can show all they printed.
 */
#include "DemoDisc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/TestFiles.h"

namespace tests {
namespace fs = std::filesystem;

CommandResult Disctool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{DISCTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, ErrorOutput::Collected);
}

fs::path DemoSource() {
    return DEMO_SOURCE;
}

const fs::path& DemoDisc() {
    static const tests::TempFolder folder;
    static const fs::path disc = folder / "disc";
    // Stays false after a failed build, so the next call runs the script again for the same
    // folder.
    static bool made = false;
    if (!made) {
        const CommandResult built =
            // No Windows program: a windows build lying there would be an earlier run's.
            Run({"bash", DEMO_DISC_SCRIPT, DemoSource().string(), disc.string(), DISCTOOL_BINARY,
                 "", ""},
                ErrorOutput::Collected);
        // ASSERT_EQ would need a function returning void; after a failure the path is still
        // returned.
        EXPECT_EQ(built.exitCode, 0) << built.out;
        made = built.exitCode == 0;
    }
    return disc;
}

std::vector<std::string> RevelationNumbers() {
    std::vector<std::string> numbers;
    for (const fs::directory_entry& entry : fs::directory_iterator(DemoSource() / "Revelations")) {
        if (entry.path().extension() == ".pdf") {
            numbers.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no set order, and a test compares these numbers in sequence with the
    // archive's listing.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace tests
