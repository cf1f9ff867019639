// disctool build with the real cross-built program of the windows preset's build tree, named by
// AUTORUN_WINDOWS_BUILD: the Windows build's own tests run these once that build exists
// (tests/platform/windows). Once as the build machine has it, once with MinGW-w64 hidden from
// disctool, as on a machine that was handed the build and has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Holds(const Lines& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every file below `folder`, relative to it, sorted.
Lines FilesBelow(const fs::path& folder) {
    Lines files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the command in a mount namespace of its own where MinGW-w64 is not: its folders are
// empty, and each of its programs is a file that cannot be run.
const char kWithoutMinGw[] = R"(set -e
empty=$1
shift
mount -t tmpfs -o ro none /usr/x86_64-w64-mingw32
mount -t tmpfs -o ro none /usr/lib/gcc/x86_64-w64-mingw32
for program in /usr/bin/x86_64-w64-mingw32-*; do
    mount --bind "$empty" "$program"
done
exec "$@")";

class WindowsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("AUTORUN_WINDOWS_BUILD");
        ASSERT_NE(build, nullptr) << "AUTORUN_WINDOWS_BUILD names no windows preset's build";
        build_ = build;
        ASSERT_TRUE(fs::is_regular_file(build_ / "bin/autorun_hr.exe")) << build_;
    }

    Lines BuildArguments(const fs::path& out) const {
        return {"build", source_.RootString(), out.string(),   "--program",
                "",      "--windows-program",  build_.string()};
    }

    fs::path build_;
    ContentSource source_;
    DiscBuilder place_;  // the folder the discs are built in
};

TEST_F(WindowsProgramTest, TheFolderCarriesEverythingTheProgramLoads) {
    const fs::path out = place_.Root() / "disc";
    const ProcessResult built = RunDisctool(BuildArguments(out));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const fs::path folder = out / "windows-x86_64";
    const Lines names = FolderNames(folder);
    for (const char* name :
         {"autorun_hr.exe", "qt.conf", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
          "libcrypto-3-x64.dll", "icuuc72.dll", "icudt72.dll", "libzip.dll", "libbz2-1.dll",
          "zlib1.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "platforms",
          "licenses"}) {
        EXPECT_TRUE(Holds(names, name)) << name;
    }
    EXPECT_FALSE(Holds(names, "KERNEL32.dll"));
    EXPECT_EQ(FolderNames(folder / "platforms"), Lines{"qwindows.dll"});
    EXPECT_EQ(FolderNames(folder / "styles"), Lines{"qwindowsvistastyle.dll"});
    // Stripped: smaller than the build's own.
    EXPECT_LT(fs::file_size(folder / "autorun_hr.exe"),
              fs::file_size(build_ / "bin/autorun_hr.exe"));
    EXPECT_EQ(built.out.find("symbols"), std::string::npos) << built.out;
    const Lines licences = FolderNames(folder / "licenses");
    for (const char* licence : {"qt", "openssl", "icu", "libzip", "bzip2"}) {
        EXPECT_TRUE(Holds(licences, licence)) << licence;
    }
    // Every library under its source package or Debian package, each with its files.
    const std::string notices = ReadFile(folder / "THIRD-PARTY-NOTICES.txt");
    for (const char* part :
         {"\nqt6-base ", "  Qt6Core.dll\n", "  platforms/qwindows.dll\n", "\nopenssl ",
          "  libcrypto-3-x64.dll\n", "\nicu ", "  icudt72.dll\n", "\nlibzip ", "\nbzip2 ",
          "\nlibz-mingw-w64 ", "  zlib1.dll\n", "\ngcc-mingw-w64-x86-64-posix-runtime ",
          "  libstdc++-6.dll\n", "\nmingw-w64-x86-64-dev ", "  libwinpthread-1.dll\n"}) {
        EXPECT_NE(notices.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(RunDisctool({"verify", "--full", out.string()}).exitCode, 0);
}

TEST_F(WindowsProgramTest, WithoutMinGwTheFolderHoldsTheSameFilesUnstrippedAndTheDiscVerifies) {
    if (RunProgram({"unshare", "--mount", "--map-root-user", "true"}).exitCode != 0) {
        GTEST_SKIP() << "no mount namespace of our own to hide MinGW-w64 in (unshare --mount "
                        "--map-root-user fails here)";
    }
    const fs::path with = place_.Root() / "with";
    const ProcessResult reference = RunDisctool(BuildArguments(with));
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    const fs::path empty = place_.Root().parent_path() / "not-a-program";
    WriteFile(empty, "");
    const fs::path without = place_.Root() / "without";
    Lines command = {"unshare",     "--mount", "--map-root-user", "sh",           "-c",
                     kWithoutMinGw, "sh",      empty.string(),    DISCTOOL_BINARY};
    for (const std::string& argument : BuildArguments(without)) {
        command.push_back(argument);
    }
    const ProcessResult built = RunProgram(command);
    ASSERT_EQ(built.exitCode, 0) << built.err;

    const fs::path folder = without / "windows-x86_64";
    EXPECT_EQ(FilesBelow(folder), FilesBelow(with / "windows-x86_64"));
    EXPECT_EQ(ReadFile(folder / "THIRD-PARTY-NOTICES.txt"),
              ReadFile(with / "windows-x86_64/THIRD-PARTY-NOTICES.txt"));
    // Copied as it is, and the summary says so in one line.
    EXPECT_EQ(ReadFile(folder / "autorun_hr.exe"), ReadFile(build_ / "bin/autorun_hr.exe"));
    const Lines lines = SplitLines(built.out);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("symbols") != std::string::npos;
                            }),
              1)
        << built.out;
    EXPECT_NE(built.out.find(" files copied with their symbols, as no strip program for Windows "
                             "files (x86_64-w64-mingw32-strip) is installed\n"),
              std::string::npos)
        << built.out;
    EXPECT_EQ(RunDisctool({"verify", "--full", without.string()}).exitCode, 0);
}

}  // namespace
}  // namespace tests
