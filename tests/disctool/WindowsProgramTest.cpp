// disctool build with the real cross-built program of the windows preset's build tree, named by
// AUTORUN_WINDOWS_BUILD: the Windows build's own tests run these once that build exists
// (tests/platform/windows), so that a program that grows past its bound or loads a DLL of its own
// fails that build. Once as the build machine has it, once with MinGW-w64 hidden from disctool, as
// on a machine that was handed the build and has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"
#include "tools/disctool/building/PeImage.h"
#include "tools/disctool/building/WindowsOwnDlls.h"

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

// The program contains its libraries: the folder is the program, qt.conf, the licence, the
// libraries' licence texts and the notices, at most 25 MiB, and the program loads nothing but
// Windows' own DLLs (ICU's data among them: none). The notices say what the program contains, as
// the LGPL asks of Qt linked statically: the version and its licence texts, the exact source and
// configure line, how to relink, and the code inside the binary with its licences.
TEST_F(WindowsProgramTest, TheFolderIsTheProgramThatLoadsWindowsOwnDllsAloneWithItsNotices) {
    const fs::path out = place_.Root() / "disc";
    const ProcessResult built = RunDisctool(BuildArguments(out));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const fs::path folder = out / "windows-x86_64";
    EXPECT_EQ(FolderNames(folder), (Lines{"LICENSE", "THIRD-PARTY-NOTICES.txt", "autorun_hr.exe",
                                          "licenses", "qt.conf"}));
    for (const std::string& dll : disctool::PeImportedDlls(folder / "autorun_hr.exe")) {
        EXPECT_TRUE(disctool::IsWindowsOwnDll(dll)) << "autorun_hr.exe loads " << dll;
    }
    uintmax_t bytes = 0;
    for (const std::string& file : FilesBelow(folder)) {
        bytes += fs::file_size(folder / file);
    }
    std::cout << "windows-x86_64: " << FilesBelow(folder).size() << " files, " << bytes
              << " bytes\n";
    EXPECT_LE(bytes, uintmax_t{25} << 20) << "the folder is past 25 MiB";
    // Stripped: smaller than the build's own.
    EXPECT_LT(fs::file_size(folder / "autorun_hr.exe"),
              fs::file_size(build_ / "bin/autorun_hr.exe"));
    EXPECT_EQ(built.out.find("symbols"), std::string::npos) << built.out;
    const Lines licences = FolderNames(folder / "licenses");
    for (const char* licence : {"qt", "openssl", "icu", "libzip", "bzip2"}) {
        EXPECT_TRUE(Holds(licences, licence)) << licence;
    }

    const std::string notices = ReadFile(folder / "THIRD-PARTY-NOTICES.txt");
    const std::string qtVersion =
        RunProgram({"dpkg-query", "-W", "-f=${source:Version}", "qt6-base-dev"}).out;
    for (const std::string& text : Lines{
             "autorun_hr.exe's own code is under the MIT licence",
             "contains Qt 6.4.2, linked statically", "GNU Lesser General Public License\nversion 3",
             "GNU GPL version 2 or 3", "source package qt6-base " + qtVersion,
             "-DBUILD_SHARED_LIBS=OFF", "QT_QMAKE_TARGET_MKSPEC=win32-g++",
             "cmake --preset windows -DAUTORUN_WINDOWS_PREFIX=",
             "GNU LESSER GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007", "Version 2, June 1991",
             // inside the binary: Qt's own third-party parts, and the other static libraries
             "  Qt Core, Gui, Widgets; the platform plugin windows, the style windowsvista\n",
             "qt_attribution.json", "PCRE2", "HarfBuzz", "\nopenssl ", "  libcrypto.a\n", "\nicu ",
             "  libsicuuc.a\n", "\nlibzip ", "\nbzip2 ", "\nlibz-mingw-w64-dev ", "  libz.a\n",
             "\ng++-mingw-w64-x86-64-posix ", "  libstdc++.a\n", "\ngcc-mingw-w64-x86-64-posix ",
             "  libgcc.a\n", "\nmingw-w64-x86-64-dev ", "  libwinpthread.a\n"}) {
        EXPECT_NE(notices.find(text), std::string::npos) << "the notices do not say: " << text;
    }
    for (const char* text : {"itself is under the MIT licence", "Replacing the libraries",
                             "Copied into this folder"}) {
        EXPECT_EQ(notices.find(text), std::string::npos) << "the notices say: " << text;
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
