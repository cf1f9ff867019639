/*
 * Checks lookups of backslash-separated disc paths in any letter case against a real folder tree.
 * The fixture builds that tree anew for each of its tests, with the disc in a subfolder and one
 * file just outside it, and the tests compare what the lookups return with the native paths they
 * wrote. Some tests change the tree between lookups or run lookups on two threads, since copies of
 * the file system object share state. Tests that switch the current directory put it back at the
 * end, because it belongs to the whole process. The free functions for folding and resolving
 * letter case are tested without the fixture.
 */
#include "platform/DiscFileSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "common/TestFiles.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A disc mastered with mixed letter case, and a file just outside it.
class DiscFileSystemTest : public testing::Test {
protected:
    // disc_ is a member and so is built before this runs: its constructor gets a root that does
    // not exist yet.
    void SetUp() override {
        tests::WriteFile(outside_ / "secret.txt", "outside");
        tests::WriteFile(root_ / "Lumora/HTML/IMAGES/logo.gif", "gif");
        tests::WriteFile(root_ / "Lumora/HTML/0/0182.html", "page");
        tests::WriteFile(root_ / "Lumora/data.zip", "zip");
        tests::WriteFile(root_ / "Lumora/\xC5\xA0kola/\xC4\x8C.pdf", "pdf");
        tests::WriteFile(root_ / "rv.od", "od");
        fs::create_directories(root_ / "Docs");
    }

    // The order of these members matters, as each initializer uses an earlier one. outside_ is the
    // root's parent, so one step up from the disc reaches secret.txt.
    tests::TempFolder folder_;
    fs::path outside_ = folder_.Path();
    fs::path root_ = folder_ / "disc";
    DiscFileSystem disc_{root_};
};

TEST_F(DiscFileSystemTest, ResolvesAsSpelledAndInAnyLetterCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"Lumora\\HTML\\IMAGES\\logo.gif", "Lumora/HTML/IMAGES/logo.gif"},
        {"Lumora\\HTML\\images\\logo.gif", "Lumora/HTML/IMAGES/logo.gif"},
        {"LUMORA\\html\\0\\0182.HTML", "Lumora/HTML/0/0182.html"},
        {"lumora\\DATA.ZIP", "Lumora/data.zip"},
        {"Lumora\\\xC5\xA1kola\\\xC4\x8D.PDF", "Lumora/\xC5\xA0kola/\xC4\x8C.pdf"},
        {"RV.OD", "rv.od"},
        {"Docs", "Docs"},
        {"", ""},
        {".\\Lumora\\.\\data.zip", "Lumora/data.zip"},
        {"Lumora\\\\data.zip", "Lumora/data.zip"},
        {"Lumora\\HTML\\", "Lumora/HTML"},
    };
    for (const auto& [discPath, native] : cases) {
        const auto resolved = disc_.Resolve(discPath);
        ASSERT_TRUE(resolved) << discPath;
        // root_ / "" would end in a separator and compare unequal to the root, so the empty path
        // has a branch of its own.
        const fs::path expected = *native == '\0' ? root_ : root_ / native;
        // Normalizing removes "." elements but keeps a trailing separator, so "Lumora\\HTML\\"
        // passes only if Resolve itself drops the last one.
        EXPECT_EQ(resolved->lexically_normal(), expected) << discPath;
    }
}

TEST_F(DiscFileSystemTest, ExactSpellingWinsThenByteOrder) {
    // These three names differ only in letter case, so the test needs a file system that keeps
    // them apart.
    tests::WriteFile(root_ / "Docs/readme.TXT", "upper ext");
    tests::WriteFile(root_ / "Docs/README.txt", "upper name");
    tests::WriteFile(root_ / "Docs/readme.txt", "exact");
    EXPECT_EQ(disc_.Resolve("Docs\\readme.txt"), root_ / "Docs/readme.txt");
    // No entry is spelled Readme.txt, so all three match by folding and the first in byte order is
    // taken.
    EXPECT_EQ(disc_.Resolve("Docs\\Readme.txt"), root_ / "Docs/README.txt");  // "R" < "r"
}

TEST_F(DiscFileSystemTest, MissingEntriesAndKinds) {
    EXPECT_FALSE(disc_.Resolve("Lumora\\HTML\\1\\1234.html"));
    EXPECT_FALSE(disc_.Resolve("rv.od\\x"));  // a file is no folder
    EXPECT_TRUE(disc_.FileExists("lumora\\data.zip"));
    EXPECT_FALSE(disc_.FileExists("Lumora"));
    EXPECT_TRUE(disc_.FolderExists("lumora\\html"));
    EXPECT_FALSE(disc_.FolderExists("rv.od"));
    EXPECT_TRUE(disc_.FolderExists(""));
}

TEST_F(DiscFileSystemTest, NoLookupLeavesTheRoot) {
    const std::string outside = outside_.string();
    // The s suffix keeps the bytes after a NUL; a plain literal would be cut at the first one when
    // converted to a string.
    const std::string escapes[] = {
        "..\\secret.txt",
        "Lumora\\..\\..\\secret.txt",
        "Lumora\\..\\rv.od",  // even when it would land inside again
        "../secret.txt",
        "Lumora/../../secret.txt",
        "\\" + outside.substr(1) + "\\secret.txt",
        outside + "/secret.txt",
        "C:secret.txt",
        "C:\\secret.txt",
        "..",
        "..\0\0x"s,  // the system stops reading at the NUL
        "Lumora\\..\0\\..\0\\secret.txt"s,
    };
    for (const std::string& path : escapes) {
        EXPECT_FALSE(disc_.Resolve(path)) << path;
        EXPECT_FALSE(disc_.FileExists(path)) << path;
    }
}

TEST_F(DiscFileSystemTest, ListFolderGivesSortedEntriesWithKinds) {
    const std::vector<DiscEntry> entries = disc_.ListFolder("lumora");
    // Stops the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "HTML");
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "data.zip");
    EXPECT_FALSE(entries[1].isFolder);
    // Order is by unsigned byte: H (0x48), d (0x64), then 0xC5. Compared as signed characters,
    // this name would come first.
    EXPECT_EQ(entries[2].name, "\xC5\xA0kola");
    // A missing folder and one outside the root both give an empty list, not an exception.
    EXPECT_TRUE(disc_.ListFolder("missing").empty());
    EXPECT_TRUE(disc_.ListFolder("..").empty());
}

// Folder listings read for a lookup in another letter case must not hide later changes.
TEST_F(DiscFileSystemTest, SeesChangesAfterAnEarlierLookup) {
    const DiscFileSystem copy = disc_;  // copies share what they have read
    // This miss comes before the file exists; a listing of Docs kept from it and never renewed
    // would make the next lookup fail.
    EXPECT_FALSE(disc_.FileExists("DOCS\\NOTES.TXT"));
    tests::WriteFile(root_ / "Docs/notes.txt", "new");
    EXPECT_TRUE(copy.FileExists("DOCS\\NOTES.TXT"));
    // Only the letter case changes, so a listing kept from before would still match by folding but
    // give a name that is gone.
    fs::rename(root_ / "Docs/notes.txt", root_ / "Docs/Notes.txt");
    EXPECT_EQ(disc_.Resolve("docs\\NOTES.txt"), root_ / "Docs/Notes.txt");
    fs::remove(root_ / "Docs/Notes.txt");
    EXPECT_FALSE(disc_.Resolve("docs\\NOTES.txt"));
}

TEST_F(DiscFileSystemTest, TwoThreadsAtOnce) {
    // Makes 0100.html to 0299.html; i = 82 writes 0182.html again, which SetUp has already made.
    for (int i = 0; i < 200; ++i) {
        tests::WriteFile(root_ / "Lumora/HTML/0" / ("0" + std::to_string(100 + i) + ".html"), "p");
    }
    const DiscFileSystem copy = disc_;
    auto work = [](const DiscFileSystem& disc, int* found) {
        for (int i = 0; i < 200; ++i) {
            *found += disc.FileExists("LUMORA\\HTML\\0\\0" + std::to_string(100 + i) + ".HTML");
        }
    };
    // Each thread has its own counter, read only after both joins, so the threads share nothing
    // but the file system's state.
    int a = 0, b = 0;
    // std::thread copies its arguments; the reference wrapper makes this thread use disc_ itself.
    std::thread first(work, std::cref(disc_), &a);
    std::thread second(work, std::cref(copy), &b);
    first.join();
    second.join();
    EXPECT_EQ(a, 200);
    EXPECT_EQ(b, 200);
}

TEST_F(DiscFileSystemTest, NeverChangesTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    disc_.Resolve("lumora\\html\\images\\LOGO.GIF");
    disc_.ListFolder("Lumora");
    EXPECT_EQ(fs::current_path(), before);
}

// The program's disc is the current directory; an empty or relative root resolves letter case as
// an absolute one does.
TEST_F(DiscFileSystemTest, RootGivenRelativeToTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    for (const char* root : {"", ".", "Lumora"}) {
        const DiscFileSystem disc{fs::path(root)};
        // The root "Lumora" already lies one level down, so its paths go without that folder. For
        // the empty root, *root is the closing NUL and the prefix stays.
        const std::string prefix = *root == 'L' ? "" : "Lumora\\";
        for (const std::string& path :
             {prefix + "HTML\\0\\0182.html", prefix + "html\\0\\0182.HTML"}) {
            const auto resolved = disc.Resolve(path);
            // The result may be spelled relative to the current directory, so the files are
            // compared, not the path texts.
            EXPECT_TRUE(resolved && fs::equivalent(*resolved, root_ / "Lumora/HTML/0/0182.html"))
                << "root '" << root << "', " << path;
            EXPECT_TRUE(disc.FileExists(path)) << "root '" << root << "', " << path;
        }
        EXPECT_TRUE(disc.FolderExists("")) << "root '" << root << "'";
        EXPECT_FALSE(disc.Resolve("..\\secret.txt")) << "root '" << root << "'";
    }
    // The checks above do not end the test when they fail, so this line is still reached and the
    // folder is left before the fixture removes it.
    fs::current_path(before);
}

// A file the system names by its native path (a loaded library) as the disc's listings name it.
TEST_F(DiscFileSystemTest, DiscPathOfANativePathBelowTheRoot) {
    tests::WriteFile(folder_ / "disc-copy/rv.od", "a sibling whose name begins like the root's");
    // The expected paths carry the spelling stored on disc, not the one given. The root itself,
    // missing files and anything outside have no disc path.
    std::vector<std::pair<fs::path, std::optional<std::string>>> cases = {
        {root_ / "Lumora/HTML/IMAGES/logo.gif", "Lumora\\HTML\\IMAGES\\logo.gif"},
        {root_ / "lumora/html/images/LOGO.GIF", "Lumora\\HTML\\IMAGES\\logo.gif"},
        {root_ / "Lumora/./HTML/../data.zip", "Lumora\\data.zip"},
        {root_ / "Docs/", "Docs"},
        {root_, std::nullopt},
        {root_ / "Lumora/missing.pdf", std::nullopt},
        {outside_ / "secret.txt", std::nullopt},
        {folder_ / "disc-copy/rv.od", std::nullopt},
    };
#ifndef _WIN32
    // The root reached through a link (a mount point's alias).
    fs::create_directory_symlink(root_, folder_ / "alias");
    // The alias shares no spelling with the root, so the link has to be followed to see that the
    // file lies below it.
    cases.push_back({folder_ / "alias/Lumora/data.zip", "Lumora\\data.zip"});
#endif
    for (const auto& [native, discPath] : cases) {
        EXPECT_EQ(disc_.DiscPathOf(native), discPath) << native;
    }
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "Lumora");
    // A relative native path counts from the current directory, here Lumora, so the disc path
    // gains that folder.
    EXPECT_EQ(disc_.DiscPathOf("HTML/0/0182.html"), "Lumora\\HTML\\0\\0182.html");
    EXPECT_EQ(DiscFileSystem("").DiscPathOf("data.zip"), "data.zip") << "root: the current one";
    fs::current_path(before);
}

TEST(ResolveLetterCaseTest, ResolvesAbsolutePaths) {
    tests::TempFolder folder;
    tests::WriteFile(folder / "Disc/Lumora/data.zip", "zip");
    // Folders above the file are matched as well: "disc" finds "Disc", with no root given to start
    // from.
    EXPECT_EQ(ResolveLetterCase(folder / "disc/LUMORA/Data.Zip"), folder / "Disc/Lumora/data.zip");
    EXPECT_EQ(ResolveLetterCase(folder / "Disc/Lumora/data.zip"), folder / "Disc/Lumora/data.zip");
    EXPECT_FALSE(ResolveLetterCase(folder / "disc/missing"));
}

TEST(FoldCaseTest, FoldsAsciiAndBeyondAndKeepsIllFormedBytes) {
    EXPECT_EQ(FoldCase("Lumora HTML"), "lumora html");
    EXPECT_EQ(FoldCase("\xC5\xA0KOLA"), FoldCase("\xC5\xA1kola"));  // Š, š
    EXPECT_EQ(FoldCase("\xC4\x8C"), "\xC4\x8D");                    // Č -> č
    // 0xFF occurs in no UTF-8 sequence; it must pass through unchanged while the letter before it
    // is still folded.
    EXPECT_EQ(FoldCase("A\xFF"), "a\xFF");
}

}  // namespace
}  // namespace platform
