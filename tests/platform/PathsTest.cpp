/*
 * Covers the helpers that translate between the program's backslash paths and native ones, and the
 * file operations built on them. Most tests fill a temporary folder, turn its path into the
 * program's form with a trailing backslash, and append names to it. Existence, renaming and
 * deletion are also tried in another letter case. Links are treated as entries in their own right
 * when listing, renaming and deleting.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/TestFiles.h"
#include "platform/Error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using tests::TempFolder;
using tests::WriteFile;

TEST(PathsTest, WithBackslash) {
    // An empty path stays empty: with a backslash added it would name the root instead of the
    // current folder.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"C:\\", "C:\\"},
        {"\\", "\\"},
        {"Lumora", "Lumora\\"},
        {"\\media\\disc", "\\media\\disc\\"},
        {"a\\\\", "a\\\\"},
        {"a/", "a/\\"},  // only a backslash counts
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(WithBackslash(path), expected) << path;
    }
}

TEST(PathsTest, CurrentDirPathOfEndsInExactlyOneBackslash) {
    EXPECT_EQ(CurrentDirPathOf("/"), "\\");
    EXPECT_EQ(CurrentDirPathOf("/media/disc"), "\\media\\disc\\");
    EXPECT_EQ(CurrentDirPathOf("/media/disc/"), "\\media\\disc\\");
    EXPECT_EQ(CurrentDirPathOf(""), "");
}

TEST(PathsTest, CurrentDirPathIsTheWorkingDirectory) {
    const std::string path = CurrentDirPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '\\');
    // The program's path ends in a backslash, and a native path with a trailing slash differs from
    // one without, so a slash is added here. Normalizing removes the double slash when the working
    // directory is "/".
    EXPECT_EQ(NativePath(path), fs::path(fs::current_path().string() + "/").lexically_normal());
}

// A working directory removed under the program has no path: an error, not an empty or a stale
// text that callers would build disc paths on. Run in a child, which may change its directory.
TEST(PathsTest, CurrentDirPathOfARemovedDirectoryIsAnError) {
    TempFolder folder;
    const fs::path gone = folder / "gone";
    fs::create_directory(gone);
    // The exit code tells the outcomes apart: 0 for the expected Error, 1 if a path was returned,
    // 2 if the directory could not be prepared. The empty pattern accepts whatever the child
    // prints.
    EXPECT_EXIT(
        {
            if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) {
                _exit(2);
            }
            try {
                CurrentDirPath();
            } catch (const Error&) {
                _exit(0);
            }
            _exit(1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PathsTest, ProgramAndNativeFormsMapSlashes) {
    EXPECT_EQ(ProgramPath("/media/disc/Lumora/data.zip"), "\\media\\disc\\Lumora\\data.zip");
    EXPECT_EQ(NativePath("\\media\\disc\\Lumora\\data.zip"), "/media/disc/Lumora/data.zip");
    EXPECT_EQ(NativePath("Lumora\\HTML\\0\\0182.html"), "Lumora/HTML/0/0182.html");
}

TEST(PathsTest, ExistenceResolvesLetterCase) {
    TempFolder folder;
    WriteFile(folder / "Lumora/Theme Booklets/3.pdf", "%PDF");
    // The trailing backslash lets the names below be appended directly.
    const std::string root = WithBackslash(ProgramPath(folder.Path()));
    EXPECT_TRUE(FileExists(root + "Lumora\\Theme Booklets\\3.pdf"));
    EXPECT_TRUE(FileExists(root + "LUMORA\\theme booklets\\3.PDF"));
    EXPECT_FALSE(FileExists(root + "Lumora\\Theme Booklets"));
    EXPECT_TRUE(FolderExists(root + "lumora\\THEME BOOKLETS"));
    EXPECT_FALSE(FolderExists(root + "Lumora\\Theme Booklets\\3.pdf"));
    EXPECT_FALSE(FileExists(root + "Lumora\\4.pdf"));
}

TEST(PathsTest, PatternMatching) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The pattern has to cover the whole name, in any letter case. "*" may stand for nothing, as
    // in rv.pdf, and "?" for one character, not one byte: "š" is two bytes and still matches. In
    // a.pdf.pdf the star has to reach past the first ".pdf", or the rest of the name would be left
    // over.
    const Case cases[] = {
        {"rv0182.pdf", "rv*.pdf", true},
        {"rv.pdf", "rv*.pdf", true},
        {"RV0182.PDF", "rv*.pdf", true},
        {"rv0182.pdf.part", "rv*.pdf", false},
        {"xrv0182.pdf", "rv*.pdf", false},
        {"0182", "rv*.pdf", false},
        {"rv1.pdf", "rv?.pdf", true},
        {"rv12.pdf", "rv?.pdf", false},
        {"rv\xC5\xA1.pdf", "rv?.pdf", true},
        {"a.pdf.pdf", "*.pdf", true},
        {"", "*", true},
        {"x", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

TEST(PathsTest, ListDirectoryByPatternWhateverTheKind) {
    TempFolder folder;
    WriteFile(folder / "rv0182.pdf", "a");
    WriteFile(folder / "RV0007.PDF", "b");
    WriteFile(folder / "0182", "c");
    WriteFile(folder / "notes.txt", "d");
    fs::create_directory(folder / "rvfolder.pdf");
    // The link's target does not exist, so a listing that followed links would miss it.
    fs::create_symlink("/nonexistent", folder / "rvlink.pdf");
    fs::permissions(folder / "rv0182.pdf", fs::perms::owner_read);
    const std::string dir = WithBackslash(ProgramPath(folder.Path()));
    // Sorted by bytes, "R" before "r"; 0182 and notes.txt do not fit the pattern.
    const std::vector<std::string> expected = {"RV0007.PDF", "rv0182.pdf", "rvfolder.pdf",
                                               "rvlink.pdf"};
    EXPECT_EQ(ListDirectory(dir, "rv*.pdf"), expected);
    // A missing folder gives an empty list and no error.
    EXPECT_TRUE(ListDirectory(dir + "missing\\", "*").empty());
}

TEST(PathsTest, RenameNeverReplaces) {
    TempFolder folder;
    WriteFile(folder / "0182", "new");
    WriteFile(folder / "rv0007.pdf", "old");
    const std::string dir = WithBackslash(ProgramPath(folder.Path()));
    EXPECT_TRUE(RenameFile(dir + "0182", dir + "rv0182.pdf"));
    EXPECT_EQ(tests::ReadFile(folder / "rv0182.pdf"), "new");
    EXPECT_FALSE(fs::exists(folder / "0182"));

    WriteFile(folder / "0007", "newer");
    EXPECT_FALSE(RenameFile(dir + "0007", dir + "rv0007.pdf"));
    // The file system itself may see this as a free name, but it would leave two files that differ
    // only in case, and lookups here ignore case.
    EXPECT_FALSE(RenameFile(dir + "0007", dir + "RV0007.PDF"));  // exists in another case
    EXPECT_EQ(tests::ReadFile(folder / "rv0007.pdf"), "old");
    EXPECT_EQ(tests::ReadFile(folder / "0007"), "newer");

    fs::create_symlink(folder / "target", folder / "rvlink.pdf");  // dangling
    // A check that follows the link finds nothing there, yet the name is taken and a plain rename
    // would replace the link.
    EXPECT_FALSE(RenameFile(dir + "0007", dir + "rvlink.pdf"));
    EXPECT_FALSE(RenameFile(dir + "missing", dir + "rv9999.pdf"));
}

TEST(PathsTest, DeleteRemovesALinkNotItsTarget) {
    TempFolder folder;
    WriteFile(folder / "keep.pdf", "precious");
    fs::create_symlink(folder / "keep.pdf", folder / "rv0001.pdf");
    WriteFile(folder / "rv0002.pdf", "x");
    const std::string dir = WithBackslash(ProgramPath(folder.Path()));
    EXPECT_TRUE(DeleteFile(dir + "rv0001.pdf"));
    // The file is found although its name is spelled in another case.
    EXPECT_TRUE(DeleteFile(dir + "RV0002.pdf"));
    EXPECT_FALSE(DeleteFile(dir + "rv0003.pdf"));
    // symlink_status looks at the link itself. A plain exists would follow it, and would also say
    // false if the target had been deleted and the link left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "rv0001.pdf")));
    EXPECT_FALSE(fs::exists(folder / "rv0002.pdf"));
    EXPECT_EQ(tests::ReadFile(folder / "keep.pdf"), "precious");
}

}  // namespace
}  // namespace platform
