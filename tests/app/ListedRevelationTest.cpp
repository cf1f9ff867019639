/*
 * Follows a line of a revelation list to its page: the number is cut from the line, the page is
 * sought on the disc, and the launcher is asked for it only when it exists. The fixture writes a
 * few pages into a temporary folder, and its Open builds a new launcher for each line, while the
 * recorders and the invalid flag live as long as the test.
 */
#include "app/core/ListedRevelation.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Paths.h"

namespace {

using tests::ShellCall;

TEST(ListedRevelationTest, TheNumberIsTheLineUpToItsFirstBlankTrimmed) {
    // One literal is written in two pieces because a hex escape takes in every hex digit after it:
    // joined, the zeros of 0004 would become part of the escape.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"0182 O ljubavi", u"0182"},
        {u"0012a Ova objava još nije prevedena.", u"0012a"},
        {u"0003", u"0003"},           // no blank: the whole line
        {u"0003\t \x01 x", u"0003"},  // control characters trimmed; the cut is at the blank
        {u"\x01\x02"
         u"0004 a b",
         u"0004"},
        {u" 0005 x", u""},  // the first blank comes first: nothing before it
    };
    // The cut at the first blank comes before the trimming. A line starting with a blank is
    // therefore cut at position 0 and gives an empty number, not 0005.
    for (const auto& [line, number] : cases) {
        EXPECT_EQ(app::ListedRevelationNumber(line), number);
    }
}

class OpenListedRevelationTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"Lumora/HTML/0/0182.html", "Lumora/HTML/0/0012a.html",
                                 "Lumora/x.html", "Lumora/HTML/0/0a/b.html"}) {
            tests::WriteFile(disc_ / file, "<html></html>");
        }
        root_ = platform::WithBackslash(platform::ProgramPath(disc_.Path()));
    }

    bool Open(std::u16string_view line) {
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
        // The empty line is refused too: it yields no number to look for.
        EXPECT_FALSE(Open(line));
    }
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(application_.terminations, 0);
}

TEST_F(OpenListedRevelationTest, OnADiscFoundInvalidAnExistingPageEndsTheProgram) {
    invalid_ = true;
    // True means that the page was found, not that it was opened: with the flag set the launcher
    // ends the program instead.
    EXPECT_TRUE(Open(u"0182 O ljubavi"));
    EXPECT_EQ(application_.terminations, 1);
    EXPECT_TRUE(shell_.calls.empty());
}

}  // namespace
