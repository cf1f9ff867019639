// disctool build with a Windows program: the folder windows-x86_64/ with every DLL that the
// import tables name, autorun.inf opening it, and the seal over it. Hand-made PE files for the
// walk, the real cross-built program when the windows preset is built.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"
#include "tests/disctool/HandMadePe.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Holds(const Lines& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class WindowsFolderTest : public ::testing::Test {
protected:
    fs::path Out() const { return place_.Root() / "disc"; }
    fs::path Folder() const { return Out() / "windows-x86_64"; }

    ProcessResult Build(const fs::path& windowsProgram, const Lines& extra = {}) {
        Lines args = {"build", source_.RootString(), Out().string(),         "--program",
                      "",      "--windows-program",  windowsProgram.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDisctool(args);
    }

    // A program that loads a.dll (and Windows' own KERNEL32.dll); a.dll loads b.dll, and c.dll
    // when first called, b.dll the MinGW package's real zlib1.dll. a, b, c and the platform and
    // style plugins lie in a toolchain prefix whose record names them as the library "handmade";
    // the build tree's CMakeCache.txt names the prefix, its DLL folders and the source folder.
    fs::path PlaceHandMadeProgram(const std::string& dllOfB = "zlib1.dll",
                                  const std::string& recorded =
                                      "bin/a.dll\nbin/b.dll\n"
                                      "bin/c.dll\n"
                                      "plugins/platforms/qwindows.dll\n"
                                      "plugins/styles/qwindowsvistastyle.dll\n") {
        const fs::path win = place_.Root() / "win";
        const fs::path prefix = win / "prefix";
        WriteFile(win / "bin/autorun_hr.exe", MakePe({"a.dll", "KERNEL32.dll"}));
        WriteFile(prefix / "bin/a.dll", MakePe({"b.dll", "USER32.dll"}, {"c.dll"}));
        WriteFile(prefix / "bin/b.dll", MakePe({dllOfB}));
        WriteFile(prefix / "bin/c.dll", MakePe({"api-ms-win-crt-runtime-l1-1-0.dll"}));
        WriteFile(prefix / "plugins/platforms/qwindows.dll", MakePe({"a.dll"}));
        WriteFile(prefix / "plugins/styles/qwindowsvistastyle.dll", MakePe({"a.dll"}));
        WriteFile(prefix / "share/notices/handmade/source", "handmade\t1.2-3\n");
        WriteFile(prefix / "share/notices/handmade/copyright", "Hand-made copyright text.\n");
        WriteFile(prefix / "share/notices/handmade/files", recorded);
        WriteFile(win / "source/LICENSE", "The project's licence.\n");
        WriteFile(win / "CMakeCache.txt",
                  "AUTORUN_WINDOWS_PREFIX:PATH=" + prefix.string() +
                      "\nAUTORUN_WINDOWS_DLL_DIRS:INTERNAL=" + (prefix / "bin").string() +
                      ";/usr/x86_64-w64-mingw32/lib\nCMAKE_HOME_DIRECTORY:INTERNAL=" +
                      (win / "source").string() + "\n");
        return win / "bin/autorun_hr.exe";
    }

    ContentSource source_;
    DiscBuilder place_;  // the folder OUT is built in
};

TEST_F(WindowsFolderTest, HoldsTheProgramAndTheDllsItLoadsThroughEachOther) {
    const ProcessResult built = Build(PlaceHandMadeProgram(), {"--label", "TESTDISC"});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("windows program: windows-x86_64/autorun_hr.exe, "), std::string::npos)
        << built.out;
    Lines names = FolderNames(Folder());
    names.erase(std::remove(names.begin(), names.end(), "licenses"), names.end());
    // Windows' own DLLs (KERNEL32, USER32, the API sets) are left to Windows.
    EXPECT_EQ(names, (Lines{"LICENSE", "THIRD-PARTY-NOTICES.txt", "a.dll", "autorun_hr.exe",
                            "b.dll", "c.dll", "platforms", "qt.conf", "styles", "zlib1.dll"}));
    EXPECT_EQ(ReadFile(Folder() / "LICENSE"), "The project's licence.\n");
    EXPECT_EQ(ReadFile(Folder() / "qt.conf"), "[Paths]\r\nPrefix = .\r\nPlugins = .\r\n");
    EXPECT_EQ(ReadFile(Out() / "autorun.inf"),
              "[autorun]\r\nopen=windows-x86_64\\autorun_hr.exe\r\n"
              "icon=windows-x86_64\\autorun_hr.exe\r\nlabel=TESTDISC\r\n"
              "action=Start autorun_hr.exe\r\n");
}

TEST_F(WindowsFolderTest, TheNoticesNameEachLibrarysSourcePackageVersionFilesAndCopyright) {
    const ProcessResult built = Build(PlaceHandMadeProgram());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const std::string notices = ReadFile(Folder() / "THIRD-PARTY-NOTICES.txt");
    // The toolchain's library by its record, the MinGW package's zlib1.dll through dpkg.
    for (const char* part :
         {"handmade 1.2-3 (source package handmade 1.2-3)\n", "  platforms/qwindows.dll\n",
          "  styles/qwindowsvistastyle.dll\n", "  a.dll\n  b.dll\n  c.dll\n",
          "Hand-made copyright text.\n", "libz-mingw-w64 ", "  zlib1.dll\n",
          "autorun_hr.exe itself is under the MIT licence"}) {
        EXPECT_NE(notices.find(part), std::string::npos) << part << " in:\n" << notices;
    }
    EXPECT_EQ(notices.find("autorun_hr.exe\n  "), std::string::npos)
        << "the program is the project's own, not a library's file";
}

TEST_F(WindowsFolderTest, ALibraryFileThatTheToolchainDidNotRecordRefusesTheBuildByName) {
    const ProcessResult built = Build(PlaceHandMadeProgram("zlib1.dll",
                                                           "bin/a.dll\nbin/c.dll\n"
                                                           "plugins/platforms/"
                                                           "qwindows.dll\n"
                                                           "plugins/styles/"
                                                           "qwindowsvistastyle.dll\n"));
    EXPECT_EQ(built.exitCode, 1);
    EXPECT_NE(built.err.find("b.dll belongs to no installed Debian package"), std::string::npos)
        << built.err;
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(WindowsFolderTest, TheLabelIsTheImagesDefaultWithoutOne) {
    ASSERT_EQ(Build(PlaceHandMadeProgram()).exitCode, 0);
    EXPECT_NE(ReadFile(Out() / "autorun.inf").find("\r\nlabel=LUMORA\r\n"), std::string::npos);
}

TEST_F(WindowsFolderTest, TheSealCoversTheFolder) {
    ASSERT_EQ(Build(PlaceHandMadeProgram()).exitCode, 0);
    EXPECT_EQ(RunDisctool({"verify", "--full", Out().string()}).exitCode, 0);
    WriteFile(Folder() / "b.dll", MakePe({"other.dll"}));
    const ProcessResult verified = RunDisctool({"verify", "--full", Out().string()});
    EXPECT_NE(verified.exitCode, 0);
    EXPECT_NE((verified.out + verified.err).find("b.dll"), std::string::npos)
        << verified.out << verified.err;
}

TEST_F(WindowsFolderTest, ADllFoundNowhereRefusesTheBuildByName) {
    const ProcessResult built = Build(PlaceHandMadeProgram("libnot-built-here-3.dll"));
    EXPECT_EQ(built.exitCode, 1);
    EXPECT_NE(built.err.find("b.dll of the Windows program loads libnot-built-here-3.dll, found in "
                             "none of its library folders"),
              std::string::npos)
        << built.err;
    EXPECT_FALSE(fs::exists(Out()));
    EXPECT_EQ(FolderNames(place_.Root()), Lines{"win"});
}

TEST_F(WindowsFolderTest, TheRealCrossBuiltProgramCarriesEverythingItLoads) {
    // The windows preset's build beside the build tree of the disctool under test.
    const fs::path build =
        fs::path(DISCTOOL_BINARY).parent_path().parent_path().parent_path() / "windows";
    if (!fs::is_regular_file(build / "bin/autorun_hr.exe")) {
        GTEST_SKIP() << "no Windows build at " << build.string()
                     << " (cmake --preset windows && cmake --build --preset windows)";
    }
    const ProcessResult built = Build(build);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const Lines names = FolderNames(Folder());
    for (const char* name :
         {"autorun_hr.exe", "qt.conf", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
          "libcrypto-3-x64.dll", "icuuc72.dll", "icudt72.dll", "libzip.dll", "libbz2-1.dll",
          "zlib1.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "platforms",
          "licenses"}) {
        EXPECT_TRUE(Holds(names, name)) << name;
    }
    EXPECT_FALSE(Holds(names, "KERNEL32.dll"));
    EXPECT_EQ(FolderNames(Folder() / "platforms"), Lines{"qwindows.dll"});
    EXPECT_EQ(FolderNames(Folder() / "styles"), Lines{"qwindowsvistastyle.dll"});
    // Stripped: smaller than the build's own.
    EXPECT_LT(fs::file_size(Folder() / "autorun_hr.exe"),
              fs::file_size(build / "bin/autorun_hr.exe"));
    const Lines licences = FolderNames(Folder() / "licenses");
    for (const char* licence : {"qt", "openssl", "icu", "libzip", "bzip2"}) {
        EXPECT_TRUE(Holds(licences, licence)) << licence;
    }
    // Every library under its source package or Debian package, each with its files.
    const std::string notices = ReadFile(Folder() / "THIRD-PARTY-NOTICES.txt");
    for (const char* part :
         {"\nqt6-base ", "  Qt6Core.dll\n", "  platforms/qwindows.dll\n", "\nopenssl ",
          "  libcrypto-3-x64.dll\n", "\nicu ", "  icudt72.dll\n", "\nlibzip ", "\nbzip2 ",
          "\nlibz-mingw-w64 ", "  zlib1.dll\n", "\ngcc-mingw-w64-x86-64-posix-runtime ",
          "  libstdc++-6.dll\n", "\nmingw-w64-x86-64-dev ", "  libwinpthread-1.dll\n"}) {
        EXPECT_NE(notices.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(RunDisctool({"verify", "--full", Out().string()}).exitCode, 0);
}

}  // namespace
}  // namespace tests
