/*
 * Checks how the text of the revelation field becomes either one opened page or one message. Each
 * lookup trims the text, forms the page name, and looks for it on a small disc built in SetUp; a
 * found page goes through the launcher to a recording shell, a missing one to recorded messages.
 * The recorders live as long as the fixture and keep adding up, so the loops clear the one they
 * inspect before each case. The invalid-disc flag matters only once a page has been found.
 */
#include "app/core/RevelationLookup.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Paths.h"
#include "texts/UiTexts.h"

namespace {

using tests::ShellCall;

// A disc with a few revelation pages, and files that a typed path could reach if the number
// were taken as a path.
class RevelationLookupTest : public testing::Test {
protected:
    void SetUp() override {
        const auto& root = disc_.Root();
        // The first character of the page name is also its folder. Typed "a/b" pads to "0a/b" and
        // would reach HTML/0/0a/b.html; "..\x" already has four characters and would reach
        // HTML/./../x.html, which is Lumora/x.html.
        for (const char* page :
             {"Lumora/HTML/0/0182.html", "Lumora/HTML/0/0012a.html", "Lumora/HTML/1/182A.html",
              "Lumora/HTML/0/0a/b.html", "Lumora/HTML/0/0c:x.html", "Lumora/x.html"}) {
            disc_.Write(page, "<html></html>");
        }
        rootProgramPath_ = platform::WithBackslash(platform::ProgramPath(root));
    }

    // The lookup of the field text; returns the shell calls, or the messages shown.
    void LookUp(std::u16string_view field, bool discInvalid = false) {
        // Declared before the launcher, so it outlives it.
        std::atomic<bool> invalid{discInvalid};
        app::DocumentLauncher launcher(shell_, application_, rootProgramPath_, invalid);
        app::LookUpRevelation(field, platform::DiscFileSystem(disc_.Root()), launcher, messages_);
    }

    // The shell gets the bare file name and the folder separately. The root already ends in a
    // backslash, so the folder is simply appended.
    ShellCall Opened(const std::string& folder, const std::string& file) const {
        return {"open", file, rootProgramPath_ + folder};
    }

    static std::u16string NotFound(std::u16string_view shown) {
        return texts::FormatText(texts::Texts().txtRevelationNotFound, shown);
    }

    tests::DiscBuilder disc_;
    std::string rootProgramPath_;
    tests::RecordingShell shell_;
    tests::RecordingApplication application_;
    tests::RecordingMessages messages_;
};

TEST_F(RevelationLookupTest, OpensThePageOfTheNormalizedNumber) {
    // Blanks, tabs and line ends are trimmed before padding. "12a" is found as 0012a, with four
    // digits before the letter, while "182A" is found as it stands, in folder 1.
    const std::pair<std::u16string, ShellCall> cases[] = {
        {u"182", Opened("Lumora\\HTML\\0\\", "0182.html")},
        {u"  182 ", Opened("Lumora\\HTML\\0\\", "0182.html")},
        {u"\t0182\r\n", Opened("Lumora\\HTML\\0\\", "0182.html")},
        {u"12a", Opened("Lumora\\HTML\\0\\", "0012a.html")},
        {u"182A", Opened("Lumora\\HTML\\1\\", "182A.html")},
    };
    for (const auto& [field, expected] : cases) {
        shell_.calls.clear();
        LookUp(field);
        // Fatal, because the next line indexes the first call.
        ASSERT_EQ(shell_.calls.size(), 1u);
        EXPECT_EQ(shell_.calls[0], expected);
    }
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(RevelationLookupTest, MissingPageShowsTheTrimmedFieldText) {
    // The message shows the trimmed text without padding: " 12 " gives "12", not "0012". The disc
    // has 0012a but no 0012, and no page for 182b.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"7", u"7"},
        {u" 12 ", u"12"},
        {u"", u""},
        {u"182b", u"182b"},
        // Numbers that spell a path reach no file, even where one exists under that path.
        {u"..\\x", u"..\\x"},
        {u"a/b", u"a/b"},
        {u"c:x", u"c:x"},
        {u"..\\Lumora\\HTML\\0\\0182", u"..\\Lumora\\HTML\\0\\0182"},
    };
    for (const auto& [field, shown] : cases) {
        messages_.shown.clear();
        LookUp(field);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0], NotFound(shown));
    }
    EXPECT_TRUE(shell_.calls.empty());
    // Pins the wording itself, since the cases above compare with text formatted the same way. The
    // two blanks after "broj" are where the empty number went.
    EXPECT_EQ(NotFound(u""),
              u"Objava broj  ne postoji ili je zagubljena. Molimo izaberite neku "
              u"drugu objavu.");
}

TEST_F(RevelationLookupTest, InvalidDiscEndsTheProgramOnlyWhenThePageExists) {
    // The page 0182 exists, so the launcher is reached and ends the program instead of opening it.
    LookUp(u"182", true);
    EXPECT_EQ(application_.terminations, 1);
    EXPECT_TRUE(messages_.shown.empty());

    // 183 has no page, so only the message comes. The count stays at 1 from the first lookup.
    LookUp(u"183", true);
    EXPECT_EQ(application_.terminations, 1);
    EXPECT_EQ(messages_.shown, std::vector<std::u16string>{NotFound(u"183")});
    EXPECT_TRUE(shell_.calls.empty());
}

}  // namespace
