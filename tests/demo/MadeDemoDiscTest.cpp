// The demo disc as scripts/demo.sh makes it (build/demo-disc), run after it (ctest --preset
// demo): its programs, Linux and Windows, carry the demo edition's data, never the placeholders
// of editions/hr, and disctool build had no warning for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/Process.h"
#include "common/TestFiles.h"
#include "platform/Utf8LineReader.h"
#include "texts/Edition.h"

namespace {

namespace fs = std::filesystem;

struct Title {
    std::string text;         // UTF-8, as booklets.json has it
    std::string heldInUtf16;  // as the program holds it: UTF-16, little-endian
};

// The titles of an edition's booklets.json.
std::vector<Title> BookletTitles(const fs::path& edition) {
    std::vector<Title> titles;
    const nlohmann::json json = nlohmann::json::parse(tests::ReadFile(edition / "booklets.json"));
    for (const nlohmann::json& title : json["titles"]) {
        const std::vector<std::u16string> lines =
            platform::DecodeUtf8Lines(title.get<std::string>());
        std::string bytes;
        for (const char16_t unit : lines.at(0)) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        titles.push_back({title.get<std::string>(), bytes});
    }
    return titles;
}

// The programs on the disc: the Windows one too once the Windows toolchain is built, which is
// when scripts/demo.sh builds it.
std::vector<fs::path> DiscPrograms() {
    const fs::path disc = DEMO_MADE_DISC;
    std::vector<fs::path> programs = {disc / "linux-x86_64/autorun_hr.bin"};
    const std::string toolchain =
        tests::CommandOutput("bash '" TOOLCHAIN_SCRIPT "' --prefix | tr -d '\\n'");
    if (fs::exists(fs::path(toolchain) / ".complete")) {
        programs.push_back(disc / "windows-x86_64/autorun_hr.exe");
    } else {
        EXPECT_FALSE(fs::exists(disc / "windows-x86_64"))
            << "without the toolchain the Windows program would be an older build's";
    }
    return programs;
}

TEST(MadeDemoDisc, BothProgramsCarryTheDemoEditionsBookletTitlesAndNoPlaceholder) {
    ASSERT_TRUE(fs::is_directory(DEMO_MADE_DISC))
        << "no " << DEMO_MADE_DISC << ": run bash scripts/demo.sh first";
    const std::vector<Title> demoTitles = BookletTitles(DEMO_EDITION);
    const std::vector<Title> placeholderTitles = BookletTitles(PLACEHOLDER_EDITION);
    for (const fs::path& program : DiscPrograms()) {
        SCOPED_TRACE(program.string());
        ASSERT_TRUE(fs::is_regular_file(program));
        const std::string bytes = tests::ReadFile(program);
        for (const Title& title : demoTitles) {
            EXPECT_NE(bytes.find(title.heldInUtf16), std::string::npos) << "lacks " << title.text;
        }
        for (const Title& title : placeholderTitles) {
            EXPECT_EQ(bytes.find(title.heldInUtf16), std::string::npos) << "holds " << title.text;
        }
        EXPECT_EQ(bytes.find(texts::kPlaceholderMarker), std::string::npos);
    }
}

TEST(MadeDemoDisc, DisctoolBuildWarnedOfNothing) {
    const std::string log = tests::ReadFile(DEMO_BUILD_LOG);
    EXPECT_NE(log.find("\nverification: disc valid\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
}

}  // namespace
