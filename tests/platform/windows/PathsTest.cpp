// Paths in the Windows form: drive letters, the disc root as the current folder, the code page.
#include <windows.h>
#undef DeleteFile

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TestFiles.h"
#include "platform/Paths.h"
#include "tests/platform/windows/CurrentFolderGuard.h"

namespace {
namespace fs = std::filesystem;

// The folder is given in wide characters, and programPath is the expected result as bytes of code
// page 1250.
struct CurrentFolder {
    std::wstring folder;
    std::string programPath;
};

class CurrentDirPathOf : public ::testing::TestWithParam<CurrentFolder> {};

TEST_P(CurrentDirPathOf, EndsInExactlyOneBackslash) {
    EXPECT_EQ(platform::CurrentDirPathOf(fs::path(GetParam().folder)), GetParam().programPath);
}

// A folder that already ends in a backslash gets no second one, and forward slashes come out as
// backslashes. In the last case \x9E is "ž" in 1250, so it holds only under that code page. The
// escape ends at the "i" because that is no hex digit; a letter from a to f there would be taken
// into it.
INSTANTIATE_TEST_SUITE_P(Cases, CurrentDirPathOf,
                         ::testing::Values(CurrentFolder{L"D:\\", "D:\\"},
                                           CurrentFolder{L"C:\\media\\disc", "C:\\media\\disc\\"},
                                           CurrentFolder{L"C:\\media\\disc\\", "C:\\media\\disc\\"},
                                           CurrentFolder{L"C:/media/disc", "C:\\media\\disc\\"},
                                           CurrentFolder{L"E:\\Knjižice", "E:\\Knji\x9Eice\\"}));

using tests::CurrentFolderGuard;

TEST(CurrentDirPath, ADriveRootKeepsItsOneBackslash) {
    // The guard saves the current folder when it is constructed, so it has to stand before the
    // call that changes it.
    const CurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    EXPECT_EQ(platform::CurrentDirPath(), "C:\\");
}

TEST(CurrentDirPath, AFolderBelowADriveGetsOneBackslash) {
    const tests::TempFolder temp;
    const fs::path disc = temp.Path() / L"Knjižnica";
    fs::create_directory(disc);
    // Declared after temp and therefore destroyed first: the process has left the folder by the
    // time temp goes. Windows does not remove a folder that is some process's current one.
    const CurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryW(disc.c_str()));
    const std::string current = platform::CurrentDirPath();
    EXPECT_EQ(current, platform::ProgramPath(disc) + "\\");
    // A colon and a backslash after the first character mean a drive-letter path, not a network
    // path.
    EXPECT_EQ(current.substr(1, 2), ":\\");
    EXPECT_NE(current.find("Knji\x9Enica\\"), std::string::npos);
}

TEST(WithBackslash, AddsOneWhereNoneEnds) {
    // Nothing stays nothing: a lone backslash would name the root of the current drive.
    EXPECT_EQ(platform::WithBackslash(""), "");
    EXPECT_EQ(platform::WithBackslash("C:\\"), "C:\\");
    EXPECT_EQ(platform::WithBackslash("Lumora"), "Lumora\\");
}

TEST(ProgramPath, IsTheSystemFormInTheCodePage) {
    EXPECT_EQ(platform::NativePath("Lumora\\Knji\x9Eice\\3.pdf"),
              fs::path(L"Lumora\\Knjižice\\3.pdf"));
    EXPECT_EQ(platform::ProgramPath(fs::path(L"D:/Lumora/Knjižice")), "D:\\Lumora\\Knji\x9Eice");
}

TEST(TempDirPath, IsAnExistingFolderEndingInABackslash) {
    const std::string temp = platform::TempDirPath();
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_EQ(temp.substr(1, 2), ":\\");
    EXPECT_TRUE(platform::FolderExists(temp));
}

TEST(ListDirectory, MatchesThePatternWithoutLetterCase) {
    const tests::TempFolder temp;
    // RV0001.PDF matches only if letter case is ignored. The .pdfx name must stay out, though
    // Windows' own wildcard search can match it through its short 8.3 name, and x.pdf lacks the
    // prefix.
    for (const char* name : {"rv0182.pdf", "RV0001.PDF", "rv0182.pdfx", "x.pdf", "rv\x9A.pdf"}) {
        tests::WriteFile(platform::NativePath(platform::ProgramPath(temp.Path()) + "\\" + name),
                         "x");
    }
    const auto names = platform::ListDirectory(platform::ProgramPath(temp.Path()), "rv*.pdf");
    // Vectors compare element by element, so the order of the listing is checked too: 0001 before
    // 0182, and the name with byte 9A last.
    EXPECT_EQ(names, (std::vector<std::string>{"RV0001.PDF", "rv0182.pdf", "rv\x9A.pdf"}));
    // Bytes 8A and 9A are one letter in two cases under 1250. Folding only A to Z would not match
    // them.
    EXPECT_TRUE(platform::MatchesPattern("RV\x8A.PDF", "rv\x9A.pdf"));  // Š and š
}

TEST(RenameFile, NeverReplacesAnEntryInAnyLetterCase) {
    const tests::TempFolder temp;
    const std::string folder = platform::ProgramPath(temp.Path()) + "\\";
    tests::WriteFile(temp.Path() / "a.tmp", "a");
    tests::WriteFile(temp.Path() / "B.PDF", "b");
    // b.pdf exists as B.PDF, so the rename must report false and leave its content alone. The
    // rename to c.pdf below needs a.tmp to be there still, which shows that the refused one did
    // not consume its source.
    EXPECT_FALSE(platform::RenameFile(folder + "a.tmp", folder + "b.pdf"));
    EXPECT_EQ(tests::ReadFile(temp.Path() / "B.PDF"), "b");
    EXPECT_TRUE(platform::RenameFile(folder + "a.tmp", folder + "c.pdf"));
    EXPECT_TRUE(platform::FileExists(folder + "C.PDF"));
    EXPECT_TRUE(platform::DeleteFile(folder + "c.pdf"));
    EXPECT_FALSE(platform::FileExists(folder + "c.pdf"));
    EXPECT_TRUE(platform::FolderExists(folder));
    EXPECT_FALSE(platform::FileExists(folder));
}

}  // namespace
