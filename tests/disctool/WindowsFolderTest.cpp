// disctool build with a Windows program: the folder windows-x86_64/ of a program that contains
// its libraries, or of one with every DLL that the import tables name; autorun.inf opening it,
// and the seal over it, on hand-made PE files that need nothing of MinGW. The real cross-built
// program's are in WindowsProgramTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"
#include "tests/disctool/HandMadePe.h"
#include "texts/Edition.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class WindowsFolderTest : public ::testing::Test {
protected:
    // The fixture does not create this folder; the build does. Tests of a refusal rely on that
    // when they check that it does not exist.
    fs::path Out() const { return place_.Root() / "disc"; }
    fs::path Folder() const { return Out() / "windows-x86_64"; }

    ProcessResult Build(const fs::path& windowsProgram, const Lines& extra = {}) {
        Lines args = {"build", source_.RootString(), Out().string(),         "--program",
                      "",      "--windows-program",  windowsProgram.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDisctool(args);
    }

    // A library's record in share/notices/NAME of a toolchain's prefix or of the build's
    // runtime folder: its source package, its copyright file, and the binary package that the
    // build took its files from, where it did.
    static void WriteRecord(const fs::path& folder, const std::string& name,
                            const std::string& source, const std::string& copyright,
                            const std::string& package = "") {
        const fs::path record = folder / "share/notices" / name;
        WriteFile(record / "source", source);
        WriteFile(record / "copyright", copyright);
        if (!package.empty()) {
            WriteFile(record / "package", package);
        }
    }

    // A program that loads a.dll (and Windows' own KERNEL32.dll); a.dll loads b.dll, and c.dll
    // when first called, b.dll zlib1.dll. a, b, c and the platform and style plugins lie in a
    // toolchain prefix whose record names them as the library "handmade"; zlib1.dll lies in the
    // build's runtime folder, recorded as a file of a Debian package. The build tree's
    // CMakeCache.txt names the prefix, the runtime folder, their DLL folders and the source
    // folder. Beside the program lies the companion list that such builds wrote, the Linux
    // program's, which names files of no concern to this folder.
    fs::path PlaceHandMadeProgram(const std::string& dllOfB = "zlib1.dll",
                                  const std::string& recorded =
                                      "bin/a.dll\nbin/b.dll\n"
                                      "bin/c.dll\n"
                                      "plugins/platforms/qwindows.dll\n"
                                      "plugins/styles/qwindowsvistastyle.dll\n") {
        const fs::path win = place_.Root() / "win";
        const fs::path prefix = win / "prefix";
        const fs::path runtime = win / "mingw-runtime";
        WriteFile(win / "bin/autorun_hr.exe", MakePe({"a.dll", "KERNEL32.dll"}));
        WriteFile(win / "bin/autorun_hr.exe.folder",
                  "plugins/platforms/libqxcb.so\t" +
                      (prefix / "plugins/platforms/libqxcb.so").string() + "\n");
        WriteFile(prefix / "bin/a.dll", MakePe({"b.dll", "USER32.dll"}, {"c.dll"}));
        WriteFile(prefix / "bin/b.dll", MakePe({dllOfB}));
        WriteFile(prefix / "bin/c.dll", MakePe({"api-ms-win-crt-runtime-l1-1-0.dll"}));
        WriteFile(prefix / "plugins/platforms/qwindows.dll", MakePe({"a.dll"}));
        WriteFile(prefix / "plugins/styles/qwindowsvistastyle.dll", MakePe({"a.dll"}));
        WriteRecord(prefix, "handmade", "handmade\t1.2-3\n", "Hand-made copyright text.\n");
        WriteFile(prefix / "share/notices/handmade/files", recorded);
        WriteFile(runtime / "bin/zlib1.dll", MakePe({"KERNEL32.dll", "msvcrt.dll"}));
        WriteRecord(runtime, "libz-mingw-w64", "zlib\t1:1.2.13-1\n", "Zlib's copyright text.\n",
                    "libz-mingw-w64\t1.2.13-1\n");
        WriteFile(runtime / "share/notices/libz-mingw-w64/files", "bin/zlib1.dll\n");
        WriteFile(win / "source/LICENSE", "The project's licence.\n");
        WriteFile(win / "CMakeCache.txt",
                  "AUTORUN_WINDOWS_PREFIX:PATH=" + prefix.string() +
                      "\nAUTORUN_WINDOWS_RUNTIME:INTERNAL=" + runtime.string() +
                      "\nAUTORUN_WINDOWS_DLL_DIRS:INTERNAL=" + (prefix / "bin").string() + ";" +
                      (runtime / "bin").string() +
                      "\nCMAKE_HOME_DIRECTORY:INTERNAL=" + (win / "source").string() + "\n");
        return win / "bin/autorun_hr.exe";
    }

    // A program that contains its libraries and loads Windows' own DLLs alone (and `imports`),
    // built against a static toolchain: the prefix has no DLLs, only the records of what it
    // built, which the program's companion list names as linked into it, with the build's record
    // of a static library of a Debian package.
    fs::path PlaceStaticProgram(const Lines& imports = {"KERNEL32.dll", "USER32.dll"},
                                const std::string& extraCompanion = "") {
        const fs::path win = place_.Root() / "win";
        const fs::path prefix = win / "prefix";
        const fs::path runtime = win / "mingw-runtime";
        fs::path program = win / "bin/autorun_hr.exe";
        WriteFile(program, MakePe(imports));
        WriteFile(prefix / "plugins/platforms/libqwindows.a", "a static library");
        WriteRecord(prefix, "qt6-base", "qt6-base\t6.4.2+dfsg-10\n", "Qt's copyright text.\n");
        WriteFile(prefix / "share/notices/qt6-base/configure", "cmake -S qtbase -DX=OFF\n");
        WriteFile(prefix / "share/notices/qt6-base/bundled", "PCRE2 10.40: BSD-3-Clause\n");
        WriteRecord(prefix, "openssl", "openssl\t3.0.22-1\n", "OpenSSL's copyright text.\n");
        WriteFile(prefix / "share/licenses/qt/LGPL-3.0-only.txt", "The LGPL.\n");
        WriteRecord(runtime, "mingw-w64-x86-64-dev", "mingw-w64\t10.0.0-3\n", "MinGW's text.\n",
                    "mingw-w64-x86-64-dev\t10.0.0-3\n");
        WriteFile(program.string() + ".folder",
                  "# what the program contains\n"
                  "Qt Core, Gui, Widgets\t" +
                      (prefix / "share/notices/qt6-base").string() +
                      "\tlinked\n"
                      "libcrypto.a\t" +
                      (prefix / "share/notices/openssl").string() +
                      "\tlinked\n"
                      "libwinpthread.a\t" +
                      (runtime / "share/notices/mingw-w64-x86-64-dev").string() +
                      "\tlinked\n"
                      "libmingwex.a\t" +
                      (runtime / "share/notices/mingw-w64-x86-64-dev").string() + "\tlinked\n" +
                      extraCompanion);
        WriteFile(win / "source/LICENSE", "The project's licence.\n");
        WriteFile(win / "CMakeCache.txt",
                  "AUTORUN_WINDOWS_PREFIX:PATH=" + prefix.string() +
                      "\nAUTORUN_WINDOWS_RUNTIME:INTERNAL=" + runtime.string() +
                      "\nCMAKE_HOME_DIRECTORY:INTERNAL=" + (win / "source").string() + "\n");
        return program;
    }

    ContentSource source_;
    DiscBuilder place_;  // the folder OUT is built in
};

// The program contains Qt with its plugins and the other libraries: its folder is the program,
// qt.conf, the licence, the libraries' licence texts and the notices, which say what is linked
// into it, under which licence, and how to relink it against another Qt.
TEST_F(WindowsFolderTest, AProgramThatContainsItsLibrariesIsPlacedAloneWithItsNotices) {
    const ProcessResult built = Build(PlaceStaticProgram());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(FolderNames(Folder()), (Lines{"LICENSE", "THIRD-PARTY-NOTICES.txt", "autorun_hr.exe",
                                            "licenses", "qt.conf"}));
    EXPECT_EQ(ReadFile(Folder() / "licenses/qt/LGPL-3.0-only.txt"), "The LGPL.\n");
    const std::string notices = ReadFile(Folder() / "THIRD-PARTY-NOTICES.txt");
    for (const char* part :
         {"autorun_hr.exe's own code is under the MIT licence", "Linked into autorun_hr.exe\n",
          "autorun_hr.exe contains Qt 6.4.2, linked statically",
          "GNU Lesser General Public License\nversion 3", "cmake -S qtbase -DX=OFF\n",
          "source package qt6-base 6.4.2+dfsg-10", "`apt-get source qt6-base=6.4.2+dfsg-10`",
          "recipe scripts/windows-toolchain.sh",
          "cmake --preset windows -DAUTORUN_WINDOWS_PREFIX=QT", "build/windows/bin/autorun_hr.exe",
          "\n  Qt Core, Gui, Widgets\n", "PCRE2 10.40: BSD-3-Clause\n", "  libcrypto.a\n",
          "OpenSSL's copyright text.\n",
          "mingw-w64-x86-64-dev 10.0.0-3 (source package mingw-w64 10.0.0-3)\n",
          "  libwinpthread.a\n  libmingwex.a\n", "loads no library but Windows' own"}) {
        EXPECT_NE(notices.find(part), std::string::npos) << part << " in:\n" << notices;
    }
    // Nothing of it is a replaceable file of its own.
    EXPECT_EQ(notices.find("Replacing the libraries"), std::string::npos) << notices;
    EXPECT_EQ(notices.find("Copied into this folder"), std::string::npos) << notices;
}

TEST_F(WindowsFolderTest, AContainedProgramThatLoadsALibraryOfItsOwnOrListsAFileIsRefused) {
    struct Case {
        Lines imports;
        std::string companion, said;
    };
    const Case cases[] = {
        {{"KERNEL32.dll", "Qt6Core.dll"},
         "",
         "autorun_hr.exe of the Windows program loads Qt6Core.dll, found in none of its library "
         "folders"},
        {{"KERNEL32.dll"},
         "LICENSE\t../source/LICENSE\town\n",
         "names the file LICENSE: the Windows program's list names only what it contains"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const ProcessResult built = Build(PlaceStaticProgram(c.imports, c.companion));
        EXPECT_EQ(built.exitCode, 1);
        EXPECT_NE(built.err.find(c.said), std::string::npos) << built.err;
        EXPECT_FALSE(fs::exists(Out()));
    }
}

TEST_F(WindowsFolderTest, HoldsTheProgramAndTheDllsItLoadsThroughEachOther) {
    const ProcessResult built = Build(PlaceHandMadeProgram(), {"--label", "Objave Ćirić"});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("windows program: windows-x86_64/autorun_hr.exe, "), std::string::npos)
        << built.out;
    Lines names = FolderNames(Folder());
    names.erase(std::remove(names.begin(), names.end(), "licenses"), names.end());
    // Windows' own DLLs (KERNEL32, USER32, the API sets) are left to Windows.
    EXPECT_EQ(names, (Lines{"LICENSE", "THIRD-PARTY-NOTICES.txt", "a.dll", "autorun_hr.exe",
                            "b.dll", "c.dll", "platforms", "qt.conf", "styles", "zlib1.dll"}));
    // Files without symbols are copied as they are, and the summary has nothing to say of them.
    EXPECT_EQ(ReadFile(Folder() / "b.dll"), ReadFile(place_.Root() / "win/prefix/bin/b.dll"));
    EXPECT_EQ(ReadFile(Folder() / "autorun_hr.exe"),
              ReadFile(place_.Root() / "win/bin/autorun_hr.exe"));
    EXPECT_EQ(built.out.find("symbols"), std::string::npos) << built.out;
    EXPECT_EQ(ReadFile(Folder() / "LICENSE"), "The project's licence.\n");
    EXPECT_EQ(ReadFile(Folder() / "qt.conf"), "[Paths]\r\nPrefix = .\r\nPlugins = .\r\n");
    // In code page 1250, as Windows reads the file; AutoPlay's offer in Croatian.
    EXPECT_EQ(ReadFile(Out() / "autorun.inf"),
              "[autorun]\r\nopen=windows-x86_64\\autorun_hr.exe\r\n"
              "icon=windows-x86_64\\autorun_hr.exe\r\nlabel=Objave \xC6iri\xE6\r\n"
              "action=Pokreni Objave \xC6iri\xE6\r\n");
    EXPECT_NE(built.out.find("autorun.inf: opens windows-x86_64\\autorun_hr.exe, labels the disc "
                             "\"Objave Ćirić\"\n"),
              std::string::npos)
        << built.out;
}

TEST_F(WindowsFolderTest, TheNoticesNameEachLibrarysSourcePackageVersionFilesAndCopyright) {
    const ProcessResult built = Build(PlaceHandMadeProgram());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const std::string notices = ReadFile(Folder() / "THIRD-PARTY-NOTICES.txt");
    // The toolchain's library by its record; zlib1.dll by the build's record of its package.
    for (const char* part :
         {"handmade 1.2-3 (source package handmade 1.2-3)\n", "  platforms/qwindows.dll\n",
          "  styles/qwindowsvistastyle.dll\n", "  a.dll\n  b.dll\n  c.dll\n",
          "Hand-made copyright text.\n",
          "libz-mingw-w64 1.2.13-1 (source package zlib 1:1.2.13-1)\n=", "  zlib1.dll\n",
          "Zlib's copyright text.\n", "autorun_hr.exe's own code is under the MIT licence",
          "Replacing the libraries. The libraries are separate DLL files"}) {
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
    // The line ends belong to the search, so the label has to be a complete line and not the
    // beginning of a longer one.
    EXPECT_NE(ReadFile(Out() / "autorun.inf").find("\r\nlabel=LUMORA\r\n"), std::string::npos);
}

TEST_F(WindowsFolderTest, TheSealCoversTheFolder) {
    ASSERT_EQ(Build(PlaceHandMadeProgram()).exitCode, 0);
    // No seal command is run first: the build has already written the control file, and it has to
    // match the finished folder.
    EXPECT_EQ(RunDisctool({"verify", "--full", Out().string()}).exitCode, 0);
    // The replacement is again a PE file of the same name with another import, so nothing but its
    // content gives it away.
    WriteFile(Folder() / "b.dll", MakePe({"other.dll"}));
    const ProcessResult verified = RunDisctool({"verify", "--full", Out().string()});
    EXPECT_NE(verified.exitCode, 0);
    EXPECT_NE((verified.out + verified.err).find("b.dll"), std::string::npos)
        << verified.out << verified.err;
}

TEST_F(WindowsFolderTest, AProgramBuiltWithThePlaceholdersIsPlacedWithAWarning) {
    const fs::path program = PlaceHandMadeProgram();
    WriteFile(program, ReadFile(program) + texts::kPlaceholderMarker);
    // Named itself, or by its build tree.
    for (const fs::path& given : {program, place_.Root() / "win"}) {
        SCOPED_TRACE(given.string());
        const ProcessResult built = Build(given, {"--replace"});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        EXPECT_EQ(built.err, "disctool: warning: the program " + program.string() +
                                 " was built with the edition's placeholder data, which it shows "
                                 "in its booklet menu and damaged-disc text; build it with "
                                 "AUTORUN_EDITION set to the edition's own data before "
                                 "mastering the disc\n");
    }
}

TEST_F(WindowsFolderTest, ADllFoundNowhereRefusesTheBuildByName) {
    const ProcessResult built = Build(PlaceHandMadeProgram("libnot-built-here-3.dll"));
    EXPECT_EQ(built.exitCode, 1);
    // The message names both the DLL that is missing and the one that asks for it, since the
    // program itself never mentions the missing name.
    EXPECT_NE(built.err.find("b.dll of the Windows program loads libnot-built-here-3.dll, found in "
                             "none of its library folders"),
              std::string::npos)
        << built.err;
    EXPECT_FALSE(fs::exists(Out()));
    // Besides the absent disc folder, this rules out a temporary folder left beside it: the
    // hand-made build is the only thing there.
    EXPECT_EQ(FolderNames(place_.Root()), Lines{"win"});
}

}  // namespace
}  // namespace tests
