/*
 * Checks which files the clean-up deletes, and that a missing or refused folder does not make it
 * throw. The tests fill temporary folders, run the clean-up and compare the names that remain.
 * Those for closing also redirect XDG_RUNTIME_DIR, from which the private temporary folder is
 * derived, and expect the archive to be closed.
 */
#include "app/core/PrintFileCleanUp.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

TEST(PrintFileCleanUp, DeletesPrintFilesAndKeepsOtherNames) {
    tests::TempFolder folder;
    const fs::path& dir = folder.Path();
    // The first four match: rv in front and .pdf at the end, in either case, even with nothing
    // between. Of the rest, rv0182.pdf.part fails at its end and xrv0182.pdf at its start.
    for (const char* name : {"rv0182.pdf", "rv0012a.pdf", "RV0007.PDF", "rv.pdf", "0182",
                             "rv0182.pdf.part", "xrv0182.pdf", "notes.txt"}) {
        tests::WriteFile(dir / name, "x");
    }
    // A print-file name that cannot be deleted does not stop the others.
    tests::WriteFile(dir / "rv0001.pdf" / "inside", "x");
    // A link is removed itself; its target stays.
    tests::WriteFile(folder.Path() / "target" / "keep.pdf", "x");
    fs::create_symlink(folder.Path() / "target" / "keep.pdf", dir / "rv0002.pdf");

    app::DeletePrintFiles(platform::ProgramPath(dir));

    // rv0001.pdf remains because it is a folder with a file inside; the link rv0002.pdf is gone.
    EXPECT_EQ(tests::FolderNames(dir),
              (std::vector<std::string>{"0182", "notes.txt", "rv0001.pdf", "rv0182.pdf.part",
                                        "target", "xrv0182.pdf"}));
    EXPECT_TRUE(fs::exists(folder.Path() / "target" / "keep.pdf"));
}

TEST(PrintFileCleanUp, MissingFolderIsNoError) {
    tests::TempFolder folder;
    EXPECT_NO_THROW(app::DeletePrintFiles(platform::ProgramPath(folder.Path() / "gone")));
}

TEST(PrintFileCleanUp, CloseReleasesTheArchiveAndCleansThePrivateTempDir) {
    tests::TempFolder folder;
    // Must be set before TempDirPath is called, or the test would work in the user's real
    // temporary folder.
    tests::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", folder.Path().string());
    const fs::path temp = platform::NativePath(platform::TempDirPath());
    tests::WriteFile(temp / "rv0182.pdf", "x");
    tests::WriteFile(temp / "keep.txt", "x");
    tests::MakeZip(folder.Path() / "data.zip", {{"0182", "x"}});
    platform::ZipArchive archive;
    archive.SetFileName(platform::ProgramPath(folder.Path() / "data.zip"));

    app::CleanUpAtClose(archive);

    EXPECT_FALSE(archive.IsOpen());
    // The private folder itself stays, along with files that are not print files.
    EXPECT_EQ(tests::FolderNames(temp), std::vector<std::string>{"keep.txt"});
}

TEST(PrintFileCleanUp, CloseWithARefusedTempDirStillReleasesTheArchive) {
    tests::TempFolder folder;
    // The private folder's place is taken by a file: TempDirPath refuses it.
    tests::WriteFile(folder.Path() / "autorun_hr", "x");
    tests::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", folder.Path().string());
    tests::MakeZip(folder.Path() / "data.zip", {{"0182", "x"}});
    platform::ZipArchive archive;
    archive.SetFileName(platform::ProgramPath(folder.Path() / "data.zip"));

    // The error about the temporary folder is kept inside, and the archive is closed all the same.
    EXPECT_NO_THROW(app::CleanUpAtClose(archive));
    EXPECT_FALSE(archive.IsOpen());
}

}  // namespace
