/*
 * Checks that a list line opens a page only when the number at its start names one present on the
 * disc. The fixture writes a few pages into a temporary folder, and Open sends the line through a
 * launcher to the recording shell. The result tells whether a page was found, not whether the
 * shell was asked to open it.
 */
#include "app/core/ListedRevelation.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Paths.h"

namespace {

using tests::ShellCall;

class OpenListedRevelationTest : public testing::Test {
protected:
    void SetUp() override {
        // The file 0a/b.html exists so that the number 0a\b is refused for its form and not for
        // want of a file.
        for (const char* file : {"Lumora/HTML/0/0182.html", "Lumora/HTML/0/0012a.html",
                                 "Lumora/x.html", "Lumora/HTML/0/0a/b.html"}) {
            tests::WriteFile(disc_ / file, "<html></html>");
        }
        root_ = platform::WithBackslash(platform::ProgramPath(disc_.Path()));
    }

    bool Open(std::u16string_view line) {
        // Built anew for each call but tied to invalid_, so a test can set the flag first.
        app::DocumentLauncher launcher(shell_, application_, root_, invalid_);
        return app::OpenListedRevelation(line, platform::DiscFileSystem(disc_.Path()), launcher);
    }

    tests::TempFolder disc_;
    std::string root_;
    tests::RecordingShell shell_;
    tests::RecordingApplication application_;
    std::atomic<bool> invalid_{false};
};

TEST_F(OpenListedRevelationTest, OpensTheRevelationsPage) {
    EXPECT_TRUE(Open(u"0012a Naslov"));
    EXPECT_EQ(shell_.calls,
              (std::vector<ShellCall>{{"open", "0012a.html", root_ + "Lumora\\HTML\\0\\"}}));
}

TEST_F(OpenListedRevelationTest, NoPageForAMissingRevelationOrANumberThatCouldLeadElsewhere) {
    // The lines come from the disc's data: a number naming folders has no page, although
    // files exist where it would lead.
    for (const std::u16string line : {u"0183 Naslov", u"0\\..\\..\\x Naslov", u"0a\\b x", u""}) {
        EXPECT_FALSE(Open(line));
    }
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(application_.terminations, 0);
}

TEST_F(OpenListedRevelationTest, OnADiscFoundInvalidAnExistingPageEndsTheProgram) {
    invalid_ = true;
    // True although nothing opens: the page exists, and the launcher ends the program instead.
    EXPECT_TRUE(Open(u"0182 O ljubavi"));
    EXPECT_EQ(application_.terminations, 1);
    EXPECT_TRUE(shell_.calls.empty());
}

}  // namespace
