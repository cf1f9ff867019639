// The disc's root is the current folder the program started in, and stays so when the current
// folder moves: the shell moves it for a moment while it starts a document's program, and the
// verification thread reads the disc meanwhile.
#include <windows.h>
#undef DeleteFile

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <string>

#include "common/TestFiles.h"
#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"
#include "windows/CurrentFolderGuard.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(platform::DiscFile file) {
    std::string text(static_cast<size_t>(file.Size()), '\0');
    text.resize(static_cast<size_t>(file.Read(text.data(), file.Size())));
    return text;
}

using tests::CurrentFolderGuard;

TEST(DiscRoot, StaysTheStartFolderWhenTheCurrentFolderMoves) {
    const tests::TempFolder temp;
    const fs::path disc = temp.Path() / "disc";
    // Where the shell moves to: the page's own folder, which holds the same names.
    const fs::path elsewhere = disc / "Lumora" / "HTML" / "0";
    tests::WriteFile(disc / "Lumora" / "HTML" / "0" / "0007.html", "the disc's page");
    tests::WriteFile(elsewhere / "Lumora" / "HTML" / "0" / "0007.html", "another page");
    fs::create_directories(disc / "Docs");

    const CurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryW(disc.c_str()));
    const platform::DiscFileSystem files{fs::path()};
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));

    EXPECT_TRUE(files.FileExists("Lumora\\HTML\\0\\0007.html"));
    EXPECT_TRUE(files.FolderExists("Docs"));
    EXPECT_EQ(files.Kind("Docs"), platform::DiscEntryKind::Folder);
    ASSERT_EQ(files.ListFolder("").size(), 2u);
    EXPECT_EQ(files.ListFolder("")[0].name, "Docs");
    EXPECT_EQ(ReadAll(platform::OpenDiscFile(files, "Lumora\\HTML\\0\\0007.html")),
              "the disc's page");
    EXPECT_TRUE(platform::FolderInsideDisc(files, "Docs"));
}

// A disc mounted as a drive has the drive's root for its root, and a file on it (a loaded
// library) is named as the disc's listings name it, from the current folder there too, where
// "C:" alone names the current folder rather than the root.
TEST(DiscRoot, DiscPathOfAFileBelowADrivesRoot) {
    const tests::TempFolder temp;
    const fs::path file = temp.Path() / "windows-x86_64" / "libcrypto-3-x64.dll";
    tests::WriteFile(file, "a library image");
    const fs::path drive = file.root_path();
    const std::string expected = platform::ProgramPath(file.lexically_relative(drive));

    const CurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryW(drive.c_str()));
    for (const fs::path& root : {fs::path(), drive}) {
        const platform::DiscFileSystem files{root};
        EXPECT_EQ(files.DiscPathOf(file), expected) << "root " << root;
        std::wstring otherCase = file.wstring();
        for (wchar_t& c : otherCase) {
            c = static_cast<wchar_t>(std::towupper(c));
        }
        EXPECT_EQ(files.DiscPathOf(otherCase), expected) << "root " << root;
        EXPECT_EQ(files.DiscPathOf(file.lexically_relative(drive)), expected) << "root " << root;
    }
}

}  // namespace
