/*
 * Checks finding and extracting entries of real zip files, with the weight on where extracted
 * files may land. The fixture builds a disc folder with one archive and a separate base directory;
 * a test opens the archive with SetFileName, turns a name into an index with FindEntry and passes
 * that index to Extract, which keeps the entry's last name part, or to ExtractToNewFile, which
 * makes a new file each time. The last tests open archives on another thread through
 * ZipArchiveOpening and hand them over with MoveInto.
 */
#include "platform/ZipArchive.h"
#include "platform/ZipArchiveOpening.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "common/TestFiles.h"
#include "common/ZipFiles.h"
#include "platform/Error.h"
#include "platform/Paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using tests::ReadFile;

// Real archives with raw names, the entries stored uncompressed so that a test can damage them.
void MakeArchive(const fs::path& file, const tests::ZipEntries& entries) {
    tests::MakeZip(file, entries, {.utf8Names = false, .stored = true});
}

class ZipArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(base_);
        fs::create_directories(disc_ / "Lumora");
        // The order matters, as tests use the positions as indexes, from 0 for "0182" to 5 for the
        // folder entry "Docs/". The names with dots would lead out of the base directory if they
        // were taken as paths.
        MakeArchive(disc_ / "Lumora/data.zip", {{"0182", "%PDF-0182"},
                                                {"0012a", "%PDF-0012a"},
                                                {"Docs/0200", "%PDF-in-folder"},
                                                {"../../0300", "%PDF-dotdot"},
                                                {"..\\0301", "%PDF-backslash"},
                                                {"Docs/", ""}});
        archive_.SetBaseDirectory(WithBackslash(ProgramPath(base_)));
    }

    std::string DiscArchive() const { return ProgramPath(disc_ / "Lumora/data.zip"); }

    // Every file below the test folder, by path relative to it.
    std::map<std::string, std::string> AllFiles() const {
        // Sorted by path, so a comparison does not depend on the order in which the folders are
        // walked.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), folder_.Path()).string()] = ReadFile(entry.path());
            }
        }
        return files;
    }

    tests::TempFolder folder_;
    fs::path disc_ = folder_ / "disc";
    fs::path base_ = folder_ / "tmp" / "private";
    // Declared last and therefore destroyed first, so the archive goes before the folder that
    // holds its file.
    ZipArchive archive_;
};

TEST_F(ZipArchiveTest, FindsWholeStoredNamesIgnoringAsciiCase) {
    archive_.SetFileName(DiscArchive());
    EXPECT_TRUE(archive_.IsOpen());
    // A name has to match in full: "0200" misses "Docs/0200", an added ".pdf" or blank misses too,
    // and "*" is no wildcard. A folder entry is found like any other, by its name with the slash.
    const std::pair<const char*, int> cases[] = {
        {"0182", 0},      {"0012a", 1},  {"0012A", 1}, {"docs/0200", 2}, {"0200", -1}, {"182", -1},
        {"0182.pdf", -1}, {" 0182", -1}, {"", -1},     {"*", -1},        {"DOCS/", 5},
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(archive_.FindEntry(name), index) << name;
    }
}

TEST_F(ZipArchiveTest, CaseOfNonAsciiLettersCounts) {
    MakeArchive(folder_ / "u.zip", {{"\xC5\xA1kola", "x"}});
    archive_.SetFileName(ProgramPath(folder_ / "u.zip"));
    EXPECT_EQ(archive_.FindEntry("\xC5\xA1kola"), 0);
    // C5 A0 is the capital of the letter C5 A1. The two stay different, while the ASCII letters
    // after them may change case.
    EXPECT_EQ(archive_.FindEntry("\xC5\xA0kola"), -1);
    EXPECT_EQ(archive_.FindEntry("\xC5\xA1KOLA"), 0);
}

TEST_F(ZipArchiveTest, NoArchiveOpenFindsNothing) {
    EXPECT_FALSE(archive_.IsOpen());
    EXPECT_EQ(archive_.FindEntry("0182"), -1);
    // With nothing open even index 0 is out of range and has to throw.
    EXPECT_THROW(archive_.ExtractToNewFile(0), Error);
    archive_.SetFileName(DiscArchive());
    archive_.Close();
    EXPECT_EQ(archive_.FindEntry("0182"), -1);
    EXPECT_EQ(archive_.EntryCount(), 0);
}

TEST_F(ZipArchiveTest, MissingOrDamagedArchiveIsAnErrorNamingIt) {
    const std::pair<std::string, const char*> cases[] = {
        {ProgramPath(disc_ / "Lumora/missing.zip"), "does not exist"},
        {ProgramPath(disc_ / "Lumora"), "does not exist"},  // a folder
        {ProgramPath(disc_ / "Lumora/notzip.zip"), "cannot be opened"},
    };
    // Written before the loop opens it, so the last case meets a file that exists but holds no
    // zip.
    tests::WriteFile(disc_ / "Lumora/notzip.zip", "this is no archive");
    for (const auto& [file, reason] : cases) {
        try {
            archive_.SetFileName(file);
            ADD_FAILURE() << file;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
        // A failed opening must leave nothing open, neither a half-read archive nor an earlier
        // one.
        EXPECT_FALSE(archive_.IsOpen());
    }
}

TEST_F(ZipArchiveTest, OpensAnArchiveSpelledInAnotherLetterCase) {
    // Both the folder and the file differ in case from the names on disk, so each part of the path
    // has to be looked up.
    archive_.SetFileName(ProgramPath(disc_ / "LUMORA/DATA.ZIP"));
    EXPECT_EQ(archive_.FindEntry("0182"), 0);
}

TEST_F(ZipArchiveTest, ExtractToNewFileMakesAFreshPrivateFileEachTime) {
    archive_.SetFileName(DiscArchive());
    const std::string first = archive_.ExtractToNewFile(archive_.FindEntry("0182"));
    const std::string second = archive_.ExtractToNewFile(archive_.FindEntry("0182"));
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        const fs::path native = NativePath(path);
        EXPECT_EQ(native.parent_path(), base_);
        EXPECT_EQ(ReadFile(native), "%PDF-0182");
        struct stat info {};
        // lstat does not follow links, so a link in place of the file would fail the check for a
        // regular file.
        ASSERT_EQ(lstat(native.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_FALSE(MatchesPattern(native.filename().string(), "rv*.pdf"));
    }
}

TEST_F(ZipArchiveTest, StoredFoldersAndDotDotAreDroppedOnExtraction) {
    archive_.SetFileName(DiscArchive());
    const std::pair<const char*, const char*> cases[] = {
        {"Docs/0200", "0200"}, {"../../0300", "0300"}, {"..\\0301", "0301"}, {"0182", "0182"}};
    for (const auto& [stored, name] : cases) {
        const std::string path = archive_.Extract(archive_.FindEntry(stored));
        EXPECT_EQ(NativePath(path), base_ / name) << stored;
    }
    // Nothing is left of "Docs/" once its folder part is dropped, so there is no name to write to.
    EXPECT_THROW(archive_.Extract(archive_.FindEntry("Docs/")), Error);
    // The whole test folder is compared, the archive included, so a file that escaped to a parent
    // folder or a temporary one left behind would show up as an extra entry.
    const std::map<std::string, std::string> expected = {
        {"disc/Lumora/data.zip", ReadFile(disc_ / "Lumora/data.zip")},
        {"tmp/private/0200", "%PDF-in-folder"},
        {"tmp/private/0300", "%PDF-dotdot"},
        {"tmp/private/0301", "%PDF-backslash"},
        {"tmp/private/0182", "%PDF-0182"},
    };
    EXPECT_EQ(AllFiles(), expected);  // nothing anywhere else, no leftovers
}

TEST_F(ZipArchiveTest, ExtractReplacesAFileAndALinkButNeverWritesThroughIt) {
    tests::WriteFile(base_ / "0182", "older extraction");
    tests::WriteFile(folder_ / "victim", "precious");
    // The link bears the stored name of the entry. The request below spells it "0012A", but the
    // output takes its name from the archive, so it lands exactly on this link.
    fs::create_symlink(folder_ / "victim", base_ / "0012a");
    archive_.SetFileName(DiscArchive());
    archive_.Extract(archive_.FindEntry("0182"));
    archive_.Extract(archive_.FindEntry("0012A"));
    EXPECT_EQ(ReadFile(base_ / "0182"), "%PDF-0182");
    EXPECT_FALSE(fs::is_symlink(base_ / "0012a"));
    EXPECT_EQ(ReadFile(base_ / "0012a"), "%PDF-0012a");
    EXPECT_EQ(ReadFile(folder_ / "victim"), "precious");
}

TEST_F(ZipArchiveTest, DamagedEntryIsAnErrorAndLeavesNoFile) {
    const std::string content = "%PDF-CONTENT-TO-DAMAGE-0777";
    MakeArchive(folder_ / "bad.zip", {{"0777", content}});
    std::string bytes = ReadFile(folder_ / "bad.zip");
    const size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    // The content is stored uncompressed and so can be found in the file. Byte 10 of it is the N
    // of CONTENT, 0x4E, which becomes n, 0x6E; the length stays the same and only the checksum
    // fails.
    bytes[at + 10] ^= 0x20;  // the CRC no longer matches
    tests::WriteFile(folder_ / "bad.zip", bytes);

    archive_.SetFileName(ProgramPath(folder_ / "bad.zip"));
    EXPECT_THROW(archive_.ExtractToNewFile(0), Error);
    EXPECT_THROW(archive_.Extract(0), Error);
    // Both ways of extracting have to remove what they had written before the damage was noticed.
    EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(ZipArchiveTest, MissingBaseDirectoryIsAnError) {
    archive_.SetFileName(DiscArchive());
    // Setting the directory does not fail here; the error is expected when a file is to be made in
    // it, and the directory is not created on the way.
    archive_.SetBaseDirectory(ProgramPath(folder_ / "gone") + "\\");
    EXPECT_THROW(archive_.ExtractToNewFile(0), Error);
}

// The private directory has gone and a folder spelled in another letter case stands beside it
// (anyone may make one in the shared temporary directory): nothing is written there.
TEST_F(ZipArchiveTest, BaseDirectoryIsNeverALookAlikeInAnotherLetterCase) {
    const fs::path lookAlike = folder_ / "tmp" / "PRIVATE";
    fs::remove(base_);
    fs::create_directory(lookAlike);
    archive_.SetFileName(DiscArchive());
    // The path of an archive is matched without regard to case, but the base directory must be
    // taken exactly as spelled, or the extraction would end up in the other folder.
    EXPECT_THROW(archive_.ExtractToNewFile(archive_.FindEntry("0182")), Error);
    EXPECT_THROW(archive_.Extract(archive_.FindEntry("0182")), Error);
    EXPECT_TRUE(fs::is_empty(lookAlike));
}

TEST_F(ZipArchiveTest, NeverChangesTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    archive_.SetFileName(DiscArchive());
    archive_.Extract(0);
    archive_.Close();
    EXPECT_EQ(fs::current_path(), before);
}

// Opened on a thread of its own, the archive is handed over as SetFileName would have opened it,
// into an archive that keeps its base directory; so is a failure, which is thrown at the hand-over.
TEST_F(ZipArchiveTest, AnArchiveOpenedOnAThreadIsHandedOverWithItsEntriesOrItsError) {
    ZipArchiveOpening opening(ProgramPath(disc_ / "LUMORA/DATA.ZIP"));
    archive_.SetFileName(DiscArchive());  // an archive already open is closed first
    opening.MoveInto(archive_);
    // The name is kept as it was given, not as it is spelled on disk.
    EXPECT_EQ(archive_.FileName(), ProgramPath(disc_ / "LUMORA/DATA.ZIP"));
    EXPECT_EQ(archive_.EntryCount(), 6);
    EXPECT_EQ(archive_.FindEntry("0012A"), 1);
    // Extraction works without another SetBaseDirectory, because the hand-over leaves the
    // directory given in SetUp in place.
    EXPECT_EQ(ReadFile(NativePath(archive_.Extract(0))), "%PDF-0182");

    const std::string missing = ProgramPath(disc_ / "Lumora/later.zip");
    // The missing file does not make the constructor throw; the error waits for MoveInto.
    ZipArchiveOpening failing(missing);
    ZipArchive other;
    try {
        failing.MoveInto(other);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(missing + " does not exist"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(other.IsOpen());
    // A second hand-over opens the archive as it is now.
    MakeArchive(disc_ / "Lumora/later.zip", {{"0400", "%PDF-0400"}});
    // The file exists by now, so the earlier error must not be thrown again.
    failing.MoveInto(other);
    EXPECT_EQ(other.FindEntry("0400"), 0);
}

// How many of this process's descriptors are open on `file`.
int DescriptorsOn(const fs::path& file) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // Each link in this folder names what a descriptor is open on. A descriptor closed in the
        // meantime gives an error and an empty path, which does not count.
        if (fs::read_symlink(entry.path(), error) == file) {
            ++count;
        }
    }
    return count;
}

// An opening that is never handed over closes its archive when it goes, not some time later
// when its thread lets go (on Windows, the file could not be deleted until then).
TEST_F(ZipArchiveTest, AnOpeningThatIsNeverHandedOverClosesTheArchiveWhenItGoes) {
    // The links hold resolved paths and the comparison is by text, so a path through a symbolic
    // link would never match and the test would pass without checking anything.
    const fs::path file = fs::canonical(disc_ / "Lumora/data.zip");
    // Where the thread stands when the opening goes differs from run to run, so several rounds
    // give an early and a late end a chance to occur.
    for (int round = 0; round < 20; ++round) {
        {
            // The inner block ends the opening's life before the descriptors are counted.
            ZipArchiveOpening opening(DiscArchive());
        }
        ASSERT_EQ(DescriptorsOn(file), 0) << "round " << round;
    }
}

}  // namespace
}  // namespace platform
