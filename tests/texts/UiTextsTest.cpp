/*
 * Checks the texts built into the program, without a window or a disc. Selected texts are compared
 * code unit for code unit, and rules on line breaks, blanks and placeholders are checked on the
 * texts they concern. The disc-altered message is split into lines and compared with the edition's
 * texts, which are in turn compared with the edition's JSON file, so an error in either step shows
 * up. The last tests cover FormatText, which puts an argument in place of %s.
 */
#include "texts/UiTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Utf8.h"
#include "texts/Edition.h"

namespace {

using texts::FormatText;
using texts::Texts;
using texts::UiTexts;

// Expected texts spell every non-ASCII character as an escape, so that a source file read in the
// wrong character set cannot make both sides agree.
struct ExactText {
    const char* name;
    // A pointer to the member, so that one test body can read whichever text the case names.
    std::u16string UiTexts::*member;
    std::u16string expected;
};

class ExactTextTest : public testing::TestWithParam<ExactText> {};

TEST_P(ExactTextTest, MatchesCodeUnitForCodeUnit) {
    const ExactText& c = GetParam();
    EXPECT_EQ(Texts().*c.member, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    UiTexts, ExactTextTest,
    testing::Values(
        ExactText{"txtRevelationNotFound", &UiTexts::txtRevelationNotFound,
                  u"Objava broj %s ne postoji ili je zagubljena. Molimo izaberite neku drugu "
                  u"objavu."},
        ExactText{"txtDiscDamaged", &UiTexts::txtDiscDamaged, u"Ovaj CD je o\u0161te\u0107en!"},
        ExactText{"txtErrorCaption", &UiTexts::txtErrorCaption, u"Do\u0161lo je do gre\u0161ke."},
        ExactText{"txtStatusReadFileSystem", &UiTexts::txtStatusReadFileSystem,
                  u"\u010Citaj sistem datoteka..."},
        ExactText{"txtLoadError", &UiTexts::txtLoadError,
                  u"Do\u0161lo je do gre\u0161ke prilikom u\u010Ditavanja sa CD-a. \n\r"
                  u"Vjerojatno je CD zaprljan. Molimo o\u010Distite CD s \n\r"
                  u"finim rup\u010Di\u0107em bez dla\u010Dica i probajte ponovo."},
        ExactText{"txtFulltextResult", &UiTexts::txtFulltextResult,
                  u"Va\u0161a potraga za \u201C%s\u201D bila je uspje\u0161na. Ova lista \n\r"
                  u"sadr\u017Ei sve objave koje sadr\u017Ee sve va\u0161e pojmove za \n\r"
                  u"tra\u017Eenje (I Potraga). Otvorite objavu koju \u017Eelite \n\r"
                  u"duplim klikom na odgovaraju\u0107i redak."},
        ExactText{"txtInformation", &UiTexts::txtInformation, u"Information"}),
    [](const testing::TestParamInfo<ExactText>& p) { return std::string(p.param.name); });

// Listed by hand: a text added to UiTexts must be added here too, or the line break test passes
// without looking at it.
std::vector<std::u16string> AllTexts() {
    const UiTexts& t = Texts();
    return {t.txtRevelationNotFound,
            t.txtSearchResultCaption,
            t.txtClose,
            t.txtOpen,
            t.txtPrint,
            t.txtQueryUnusable,
            t.txtLoadError,
            t.txtFulltextResult,
            t.txtNothingFound,
            t.txtThemesResult,
            t.txtStatusReadFileSystem,
            t.txtStatusDecrypt,
            t.txtStatusUnpack,
            t.txtStatusReadInfo,
            t.txtStatusCheck,
            t.txtCheckDiscCaption,
            t.txtNeedReader,
            t.txtDiscAltered,
            t.txtInvalidDisc,
            t.txtDiscDamaged,
            t.txtInstallReader,
            t.txtPrintOrderForm,
            t.txtCloseWindow,
            t.txtBrowseBooklets,
            t.txtBookletDescription,
            t.txtMatchingRevelation,
            t.txtFulltextCaption,
            t.txtNotTranslated,
            t.txtErrorCaption,
            t.txtInformation};
}

TEST(UiTexts, EveryLineBreakIsLineFeedThenCarriageReturn) {
    for (const auto& text : AllTexts()) {
        ASSERT_FALSE(text.empty());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                // Both directions are checked, so a lone LF, a lone CR and the usual CR LF order
                // all fail. The two ASSERTs stop at a break cut off by the text's end or start,
                // before the neighbour is read; at i = 0 the index i - 1 would wrap round.
                ASSERT_LT(i + 1, text.size());
                EXPECT_EQ(text[i + 1], u'\r');
            }
            if (text[i] == u'\r') {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(text[i - 1], u'\n');
            }
        }
    }
}

// The blank keeps words apart where a break is removed or ignored. txtDiscAltered is not in this
// list, because its empty lines put one break directly after another.
TEST(UiTexts, MultiLineMessagesKeepTheBlankBeforeEachBreak) {
    for (const auto* text :
         {&Texts().txtQueryUnusable, &Texts().txtLoadError, &Texts().txtFulltextResult,
          &Texts().txtNothingFound, &Texts().txtThemesResult}) {
        size_t breaks = 0;
        for (auto at = text->find(u"\n\r"); at != std::u16string::npos;
             at = text->find(u"\n\r", at + 2)) {
            ++breaks;
            ASSERT_GT(at, 0u);
            EXPECT_EQ((*text)[at - 1], u' ');
        }
        // Without this count, a text that had lost its breaks would pass, as the loop would never
        // run.
        EXPECT_GT(breaks, 0u);
    }
}

TEST(UiTexts, ResultNoticesQuoteTheQueryTypographically) {
    for (const auto* text : {&Texts().txtFulltextResult, &Texts().txtThemesResult}) {
        EXPECT_NE(text->find(u"\u201C%s\u201D"), std::u16string::npos);
        // First and last %s are the same one, so there is exactly one. The line above makes sure
        // that it exists; otherwise both searches would return npos and still be equal.
        EXPECT_EQ(text->find(u"%s"), text->rfind(u"%s"));
    }
}

// Splits at each LF CR pair and keeps empty lines, so n breaks give n + 1 lines: "a\n\r\n\rb"
// gives "a", "" and "b". An empty text gives one empty line.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (auto at = text.find(u"\n\r"); at != std::u16string::npos; at = text.find(u"\n\r", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(UiTexts, DiscAlteredIsElevenLinesAroundTheEditionTexts) {
    const auto& edition = texts::Edition();
    const auto lines = SplitLines(Texts().txtDiscAltered);
    // The size must hold before the fixed indexes below are used. Indexes count from 0, while the
    // failure message counts lines from 1.
    ASSERT_EQ(lines.size(), 11u);
    for (size_t empty : {0, 1, 6, 8}) {
        EXPECT_EQ(lines[empty], u"") << "line " << empty + 1;
    }
    EXPECT_EQ(lines[2], edition.rightsHolderName);
    EXPECT_EQ(lines[3], edition.rightsHolderStreet);
    EXPECT_EQ(lines[4], edition.rightsHolderTown);
    EXPECT_EQ(lines[5], edition.rightsHolderCountry);
    EXPECT_EQ(lines[7], std::u16string(edition.noAlteredRevelationsSentence) +
                            u" Molimo vas kliknite \u201CFormular za narud\u017Ebu\u201D na "
                            u"donjem rubu prozora, kako biste naru\u010Dili novi, besplatni CD. "
                            u"Oprostite zbog pote\u0161ko\u0107a.");
    EXPECT_EQ(lines[9], std::u16string(edition.publishingCircle) + u",");
    EXPECT_EQ(lines[10], u"  " + std::u16string(edition.firstSignatory) + u" i " +
                             std::u16string(edition.secondSignatory));
}

// UTF-8, as the edition file holds it, whatever the system's code page.
std::string Utf8Of(std::u16string_view text) {
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 10000 + (3D << 10) + 200 =
        // 1F600, all in hex. The text must be well-formed UTF-16, as the unit after a high
        // surrogate is taken for its low half; ++i also keeps the loop from visiting that unit
        // again.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        platform::detail::AppendUtf8(utf8, c);
    }
    return utf8;
}

// The compiled-in texts are those of the configured edition folder, character for character:
// the generator escapes and re-encodes them.
TEST(Edition, TextsAreTheConfiguredEditionFile) {
    // The macro must expand to a string literal, since it is joined to the file name by literal
    // concatenation.
    std::ifstream file(AUTORUN_EDITION_FOLDER "/edition.json");
    ASSERT_TRUE(file) << AUTORUN_EDITION_FOLDER;
    const nlohmann::json json = nlohmann::json::parse(file);
    const auto& edition = texts::Edition();
    // A field added to the edition needs a row here to be compared.
    const std::pair<const char*, std::u16string_view> fields[] = {
        {"rightsHolderName", edition.rightsHolderName},
        {"rightsHolderStreet", edition.rightsHolderStreet},
        {"rightsHolderTown", edition.rightsHolderTown},
        {"rightsHolderCountry", edition.rightsHolderCountry},
        {"publishingCircle", edition.publishingCircle},
        {"noAlteredRevelationsSentence", edition.noAlteredRevelationsSentence},
        {"firstSignatory", edition.firstSignatory},
        {"secondSignatory", edition.secondSignatory},
    };
    for (const auto& [key, text] : fields) {
        // Both sides are UTF-8, the form in which the JSON library holds strings. A missing key
        // makes at() throw, which fails the test too.
        EXPECT_EQ(Utf8Of(text), json.at(key).get<std::string>()) << key;
    }
}

TEST(FormatText, ReplacesTheOnePlaceholder) {
    struct Case {
        std::u16string text, argument, expected;
    };
    // A text without %s comes back unchanged and the argument is dropped.
    const Case cases[] = {
        {u"Objava broj %s ne postoji.", u"0182", u"Objava broj 0182 ne postoji."},
        {u"%s", u"x", u"x"},
        {u"no placeholder", u"x", u"no placeholder"},
        // The argument is inserted literally, never formatted again.
        {u"a %s b", u"%s%s", u"a %s%s b"},
        {u"\u201C%s\u201D", u"\u017Eivot", u"\u201C\u017Eivot\u201D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatText(c.text, c.argument), c.expected);
    }
}

TEST(FormatText, EmptyArgumentLeavesTwoBlanksInRevelationNotFound) {
    // Just the two characters of %s are replaced, so the blanks on either side of it both remain.
    EXPECT_EQ(FormatText(Texts().txtRevelationNotFound, u""),
              u"Objava broj  ne postoji ili je zagubljena. Molimo izaberite neku drugu objavu.");
}

}  // namespace
