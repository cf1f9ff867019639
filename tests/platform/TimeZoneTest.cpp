/*
 * Checks that NameTheSystemTimeZone puts a zone's name into TZ when the system's zone file is a
 * link to a zone in the zone folder, that it leaves TZ alone in the other cases tried, and that
 * local times come out the same afterwards. The call changes the environment of the process, so
 * each check runs in a child through RunBounded, whose function returns an empty text for success
 * or a description of what differed.
 */
#include "platform/TimeZone.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/BoundedRun.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kZagreb = "/usr/share/zoneinfo/Europe/Zagreb";

// Names the zone of `systemZone` in a child (the environment is the process's), TZ set to
// `before` first or unset when null; passes when TZ is then `expected` ("(unset)": unset).
tests::BoundedResult NameZone(const fs::path& systemZone, const char* before,
                              const std::string& expected) {
    return tests::RunBounded({10s, 64 << 20}, [&]() -> std::string {
        if (before != nullptr) {
            setenv("TZ", before, 1);
        } else {
            unsetenv("TZ");
        }
        platform::NameTheSystemTimeZone(systemZone);
        const char* tz = std::getenv("TZ");
        const std::string now = tz == nullptr ? "(unset)" : tz;
        return now == expected ? "" : "TZ is \"" + now + "\", not \"" + expected + "\"";
    });
}

TEST(TimeZone, ALinkIntoTheZoneFolderIsNamedAndNothingElseIs) {
    if (!fs::is_regular_file(kZagreb)) {
        GTEST_SKIP() << "no " << kZagreb << " (tzdata)";
    }
    const tests::TempFolder folder;
    const fs::path absolute = folder.Path() / "absolute";
    fs::create_symlink(kZagreb, absolute);
    const fs::path relative = folder.Path() / "relative";
    // A relative target counts from the folder that holds the link, hence the path from that
    // folder to the zone.
    fs::create_symlink(fs::relative(kZagreb, folder.Path()), relative);
    const fs::path copy = folder.Path() / "copy";
    fs::copy_file(kZagreb, copy);
    // The file at the end of this link has the right contents but lies outside the zone folder, so
    // its path gives no zone name.
    const fs::path toCopy = folder.Path() / "to-copy";
    fs::create_symlink(copy, toCopy);
    const fs::path dangling = folder.Path() / "dangling";
    fs::create_symlink("/usr/share/zoneinfo/No/Such_Zone", dangling);
    const fs::path toFolder = folder.Path() / "to-folder";
    fs::create_symlink("/usr/share/zoneinfo/Europe", toFolder);

    struct Case {
        fs::path systemZone;
        const char* before;
        std::string expected;
    };
    // In the last two rows TZ is set beforehand and has to stay as it is, even when it is empty:
    // an empty TZ is not an unset one.
    const std::vector<Case> cases = {
        {absolute, nullptr, "Europe/Zagreb"},
        {relative, nullptr, "Europe/Zagreb"},
        {copy, nullptr, "(unset)"},
        {toCopy, nullptr, "(unset)"},
        {dangling, nullptr, "(unset)"},
        {toFolder, nullptr, "(unset)"},
        {folder.Path() / "none", nullptr, "(unset)"},
        {absolute, "UTC", "UTC"},
        {absolute, "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.systemZone.string() +
                     ", TZ before: " + (test.before == nullptr ? "(unset)" : test.before));
        const auto result = NameZone(test.systemZone, test.before, test.expected);
        EXPECT_TRUE(result.Passed()) << result;
    }
}

// Local time of instants over two years, summer and winter time included.
std::string LocalTimes() {
    std::string text;
    // The step of 608,407 seconds is a week, an hour and seven seconds, so the 104 instants move
    // through the hours of the day as well as the seasons.
    for (time_t at = 1'700'000'000; at < 1'763'000'000; at += 86'400 * 7 + 3'607) {
        tm local{};
        localtime_r(&at, &local);
        char line[96];
        strftime(line, sizeof line, "%F %T %z %Z\n", &local);
        text += line;
        tm back = local;
        // The way back has to give the same instant. tm_isdst, filled in by localtime_r, tells
        // mktime which of the two equal hours in autumn is meant.
        text += mktime(&back) == at ? "" : "mktime differs\n";
    }
    return text;
}

TEST(TimeZone, TheSystemsLocalTimeStaysTheSame) {
    const auto result = tests::RunBounded({10s, 64 << 20}, []() -> std::string {
        unsetenv("TZ");
        // localtime_r need not look at TZ again by itself, so tzset follows each change before
        // times are taken.
        tzset();
        const std::string before = LocalTimes();
        platform::NameTheSystemTimeZone();
        tzset();
        const std::string after = LocalTimes();
        return before == after ? ""
                               : "before:\n" + before + "after (TZ " +
                                     std::string(std::getenv("TZ")) + "):\n" + after;
    });
    EXPECT_TRUE(result.Passed()) << result;

    // The same for a zone with summer time, through a link of that form.
    if (fs::is_regular_file(kZagreb)) {
        const tests::TempFolder folder;
        const fs::path link = folder.Path() / "localtime";
        fs::create_symlink(kZagreb, link);
        const auto zagreb = tests::RunBounded({10s, 64 << 20}, [&]() -> std::string {
            // A colon before a path makes the C library read that very file, which gives the
            // reference times without using the name under test.
            setenv("TZ", (":" + kZagreb.string()).c_str(), 1);
            tzset();
            const std::string before = LocalTimes();
            unsetenv("TZ");
            platform::NameTheSystemTimeZone(link);
            tzset();
            const std::string after = LocalTimes();
            return before == after ? "" : "Europe/Zagreb differs:\n" + before + "\n" + after;
        });
        EXPECT_TRUE(zagreb.Passed()) << zagreb;
    }
}

}  // namespace
