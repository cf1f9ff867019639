// disctool build and the edition data of the program it places: a program built with the
// placeholders is placed all the same, with a warning.
#include <gtest/gtest.h>

#include "tests/common/TestFiles.h"
#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"
#include "texts/Edition.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

TEST(ProgramEdition, APlaceholderProgramIsPlacedWithAWarning) {
    const std::string marker = texts::kPlaceholderMarker;
    // disctool reads the program in chunks of 1 MiB. Each case's bytes follow a real program,
    // padded to a chunk's end, so that the build can follow its libraries.
    const size_t chunk = size_t{1} << 20;
    std::string probe = ReadFile(START_PROBE);
    probe.resize((probe.size() / chunk + 1) * chunk, '\0');
    struct Case {
        const char* name;
        std::string program;
        bool warns;
    };
    const Case cases[] = {
        {"a program of its own", std::string(3 * chunk, 'x'), false},
        {"the marker first", marker + std::string(chunk, '\0'), true},
        {"the marker across a chunk's end",
         std::string(chunk - marker.size() / 2, '\0') + marker + std::string(100, '\0'), true},
        {"the marker last", std::string(2 * chunk + 7, 'x') + marker, true},
        {"the marker cut short", std::string(chunk - 3, 'x') + marker.substr(0, marker.size() - 1),
         false},
    };
    const ContentSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscBuilder place;
        place.Write("bin/autorun_hr", probe + c.program);
        const fs::path program = place.Root() / "bin/autorun_hr";
        fs::permissions(program, fs::perms::owner_all);
        const fs::path out = place.Root() / "disc";
        const ProcessResult built = RunDisctool(
            {"build", source.RootString(), out.string(), "--program", program.string()});
        EXPECT_EQ(built.exitCode, 0) << built.err;
        EXPECT_TRUE(fs::is_regular_file(out / "registry.sig"));
        if (c.warns) {
            EXPECT_EQ(built.err.rfind("disctool: warning: the program " + program.string() +
                                          " was built with the edition's placeholder data",
                                      0),
                      0u)
                << built.err;
            EXPECT_EQ(SplitLines(built.err).size(), 1u) << built.err;
        } else {
            EXPECT_EQ(built.err, "");
        }
    }
}

}  // namespace
}  // namespace tests
