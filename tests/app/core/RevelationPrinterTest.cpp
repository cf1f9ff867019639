#include "app/core/RevelationPrinter.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "texts/UiTexts.h"

namespace {

namespace fs = std::filesystem;
using tests::ShellCall;

const std::string kPdf0182 = "%PDF-1.4 revelation 0182";
// The stored name "0\u017E12" in UTF-8, the system code page.
const std::string kNonAsciiEntry = std::string("0\xC5\xBE") + "12";

// A disc whose archive holds a few revelations, opened as the main window opens it, with a
// private temporary directory of the test's own.
class RevelationPrinterTest : public testing::Test {
protected:
    void SetUp() override {
        tempDir_ = platform::EnsurePrivateDirectory(folder_.Path() / "tmp");
        tempProgramPath_ = platform::WithBackslash(platform::ProgramPath(tempDir_));
        MakeArchive({{"0182", kPdf0182},
                     {"012A", "%PDF 012A"},
                     {"0012b", "%PDF 0012b"},
                     {kNonAsciiEntry, "%PDF non-ASCII"},
                     {"..\\x", "%PDF dots"},
                     {"0a/b", "%PDF slash"},
                     {"0c:x", "%PDF colon"}});
    }

    void MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
        disc_.Archive(entries);
        app::OpenRevelationArchive(archive_, platform::ProgramPath(disc()), tempProgramPath_);
    }

    const fs::path& disc() const { return disc_.Root(); }

    bool Print(std::u16string_view number) {
        app::RevelationPrinter printer(archive_, shell_, messages_, tempProgramPath_);
        return printer.PrintRevelation(number);
    }

    ShellCall Printed(const std::string& name) const {
        return {"print", tempProgramPath_ + name, tempProgramPath_};
    }

    static std::u16string NotFound(std::u16string_view shown) {
        return texts::FormatText(texts::Texts().txtRevelationNotFound, shown);
    }

    tests::DiscBuilder disc_;
    tests::TempFolder folder_;
    fs::path tempDir_;
    std::string tempProgramPath_;
    platform::ZipArchive archive_;
    tests::RecordingShell shell_;
    tests::RecordingMessages messages_;
};

TEST_F(RevelationPrinterTest, ExtractsTheEntryAsItsPrintFileAndPrintsIt) {
    EXPECT_TRUE(Print(u"182"));
    EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Printed("rv0182.pdf")});
    EXPECT_EQ(tests::FolderNames(tempDir_), std::vector<std::string>{"rv0182.pdf"});
    EXPECT_EQ(tests::ReadFile(tempDir_ / "rv0182.pdf"), kPdf0182);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(RevelationPrinterTest, FindsTheEntryInAnyLetterCaseAndNamesTheFileAsTyped) {
    EXPECT_TRUE(Print(u"12a"));
    EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Printed("rv012a.pdf")});
    EXPECT_EQ(tests::ReadFile(tempDir_ / "rv012a.pdf"), "%PDF 012A");
}

TEST_F(RevelationPrinterTest, SuffixedNumberPrintsThePaddedEntryElseThePagesName) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> archive;
        std::u16string typed;
        std::string printFile, printed;
    };
    const Case cases[] = {
        // The archive names the entry after the page, as the lookup opens it.
        {{{"0012a", "%PDF 0012a"}}, u"12a", "rv0012a.pdf", "%PDF 0012a"},
        {{{"0012a", "%PDF 0012a"}}, u"0012a", "rv0012a.pdf", "%PDF 0012a"},
        // An archive of four-character names: the padded name.
        {{{"012a", "%PDF 012a"}}, u"12a", "rv012a.pdf", "%PDF 012a"},
        // Both: the padded name first.
        {{{"0012a", "%PDF 0012a"}, {"012a", "%PDF 012a"}}, u"12a", "rv012a.pdf", "%PDF 012a"},
        {{{"0012b", "%PDF 0012b"}}, u"12b", "rv0012b.pdf", "%PDF 0012b"},
    };
    for (const Case& test : cases) {
        const std::string label = test.printFile + " of " + test.archive.front().first;
        for (const std::string& name : tests::FolderNames(tempDir_)) {
            fs::remove(tempDir_ / name);
        }
        shell_.calls.clear();
        // An archive of its own: one that is open is not written again (Windows refuses).
        tests::DiscBuilder disc;
        disc.Archive(test.archive);
        platform::ZipArchive archive;
        app::OpenRevelationArchive(archive, platform::ProgramPath(disc.Root()), tempProgramPath_);
        app::RevelationPrinter printer(archive, shell_, messages_, tempProgramPath_);
        EXPECT_TRUE(printer.PrintRevelation(test.typed)) << label;
        EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Printed(test.printFile)}) << label;
        EXPECT_EQ(tests::FolderNames(tempDir_), std::vector<std::string>{test.printFile}) << label;
        EXPECT_EQ(tests::ReadFile(tempDir_ / test.printFile), test.printed) << label;
    }
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(RevelationPrinterTest, NonAsciiNumberIsLookedUpAndNamedInTheSystemCodePage) {
    EXPECT_TRUE(Print(u"\u017E12"));
    const std::string printFile = "rv" + kNonAsciiEntry + ".pdf";
    EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Printed(printFile)});
    EXPECT_EQ(tests::FolderNames(tempDir_), std::vector<std::string>{printFile});
    EXPECT_EQ(tests::ReadFile(tempDir_ / printFile), "%PDF non-ASCII");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(RevelationPrinterTest, MissingEntryShowsThePaddedNumberTrimmed) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        // Padded, unlike the page lookup, which would show "12".
        {u"12", u"0012"},
        // Four characters already: the entry " 182" is looked for, the message drops the blank.
        {u" 182", u"182"},
        // No pattern matching: "*" is no wildcard.
        {u"*", u"000*"},
        {u"018?", u"018?"},
        // Padded first, then trimmed for the message only.
        {u"", u"0000"},
        {u"  ", u"00"},
        // Neither the padded "007a" nor the page's name "0007a" is stored: the padded number.
        {u"7a", u"007a"},
        {u"\u017E99", u"0\u017E99"},
        // Numbers that spell a path have no entry, even where one is stored under that name.
        {u"..\\x", u"..\\x"},
        {u"a/b", u"0a/b"},
        {u"c:x", u"0c:x"},
    };
    for (const auto& [typed, shown] : cases) {
        messages_.shown.clear();
        EXPECT_FALSE(Print(typed));
        EXPECT_EQ(messages_.shown, std::vector<std::u16string>{NotFound(shown)});
    }
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_TRUE(tests::FolderNames(tempDir_).empty());
}

TEST_F(RevelationPrinterTest, PrintingAgainPrintsTheCurrentExtraction) {
    // A print file left from an earlier run (or planted) is replaced, not printed.
    tests::WriteFile(tempDir_ / "rv0182.pdf", "stale");
    EXPECT_TRUE(Print(u"0182"));
    EXPECT_EQ(tests::ReadFile(tempDir_ / "rv0182.pdf"), kPdf0182);

    MakeArchive({{"0182", "%PDF second edition"}});
    EXPECT_TRUE(Print(u"182"));
    EXPECT_EQ(tests::ReadFile(tempDir_ / "rv0182.pdf"), "%PDF second edition");
    EXPECT_EQ(tests::FolderNames(tempDir_), std::vector<std::string>{"rv0182.pdf"});
    EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{Printed("rv0182.pdf"), Printed("rv0182.pdf")}));
}

TEST_F(RevelationPrinterTest, PrintFileThatIsALinkIsReplacedNotFollowed) {
    const fs::path target = folder_.Path() / "elsewhere.txt";
    tests::WriteFile(target, "keep me");
    fs::create_symlink(target, tempDir_ / "rv0182.pdf");
    EXPECT_TRUE(Print(u"182"));
    EXPECT_EQ(tests::ReadFile(target), "keep me");
    EXPECT_FALSE(fs::is_symlink(tempDir_ / "rv0182.pdf"));
    EXPECT_EQ(tests::ReadFile(tempDir_ / "rv0182.pdf"), kPdf0182);
}

TEST_F(RevelationPrinterTest, PrintFileNameTakenByAFolderLeavesNoExtraction) {
    fs::create_directories(tempDir_ / "rv0182.pdf" / "inside");
    // What lies under the print file's name is not this extraction: nothing may be sent to the
    // printer, and the failure must not pass for a print.
    EXPECT_THROW(Print(u"182"), platform::Error);
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(tests::FolderNames(tempDir_), std::vector<std::string>{"rv0182.pdf"});
    EXPECT_TRUE(fs::is_directory(tempDir_ / "rv0182.pdf" / "inside"));
}

TEST_F(RevelationPrinterTest, ExtractionFailureThrowsAndPrintsNothing) {
    fs::remove_all(tempDir_);
    EXPECT_THROW(Print(u"182"), platform::Error);
    EXPECT_TRUE(shell_.calls.empty());
}

TEST(RevelationArchive, OpensLumoraDataZipUnderTheDiscRoot) {
    tests::DiscBuilder folder;
    folder.Archive({{"0182", "x"}});
    platform::ZipArchive archive;
    app::OpenRevelationArchive(archive, platform::ProgramPath(folder.Root()), "\\some\\temp\\");
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_EQ(archive.BaseDirectory(), "\\some\\temp\\");
    EXPECT_EQ(archive.FileName(),
              platform::WithBackslash(platform::ProgramPath(folder.Root())) + "Lumora\\data.zip");
    EXPECT_EQ(archive.FindEntry("0182"), 0);
}

TEST(RevelationArchive, MissingArchiveThrowsAndPrintingShowsNotFound) {
    tests::TempFolder folder;
    platform::ZipArchive archive;
    EXPECT_THROW(app::OpenRevelationArchive(archive, platform::ProgramPath(folder.Path()),
                                            platform::ProgramPath(folder.Path())),
                 platform::Error);

    tests::RecordingShell shell;
    tests::RecordingMessages messages;
    app::RevelationPrinter printer(archive, shell, messages, platform::ProgramPath(folder.Path()));
    EXPECT_FALSE(printer.PrintRevelation(u"182"));
    EXPECT_EQ(messages.shown, std::vector<std::u16string>{texts::FormatText(
                                  texts::Texts().txtRevelationNotFound, u"0182")});
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
