/*
 * Tests the theme table and the searches over it, on a disc built for each test. The table's bytes
 * are written first, because the search data read the file once, on first use, and keep the result
 * even when that failed. RunThemeSearch then picks the themes whose titles hold the query's words,
 * and ThemeRevelationLines turns the number list of one found theme into display lines with the
 * revelations' titles. The sink and the load failure counter of the fixture show what was logged
 * and reported on the way.
 */
#include <gtest/gtest.h>

#include "common/StreamBytes.h"
#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "platform/Error.h"
#include "search/ThemeSearch.h"
#include "support/SearchDataFixture.h"
#include "support/SearchTestSupport.h"
#include "texts/UiTexts.h"

namespace search {
namespace {

using Kind = SearchOutcome::Kind;
using Event = platform::DiagnosticEvent;
using Lines = std::vector<std::u16string>;

// A theme's fields by value, so that a whole table can be compared with a literal list. GoogleTest
// finds PrintTo by argument-dependent lookup and uses it in failure messages.
struct ThemeFields {
    std::string key;
    std::u16string title;
    std::u16string description;
    std::string revelationList;
    bool operator==(const ThemeFields&) const = default;
    friend void PrintTo(const ThemeFields& f, std::ostream* out) {
        *out << "{" << f.key << "|" << platform::ToSystemCodePage(f.title) << "|"
             << platform::ToSystemCodePage(f.description) << "|" << f.revelationList << "}";
    }
};

std::vector<ThemeFields> FieldsOf(const ThemeTable& table) {
    std::vector<ThemeFields> fields;
    for (const auto& [key, theme] : table) {
        EXPECT_EQ(key, theme->Key);
        fields.push_back({theme->Key, theme->Title, theme->Description, theme->RevelationList});
    }
    return fields;
}

class ThemeTest : public tests::SearchDataFixture {
protected:
    // The full-text index is empty. Titles exist for 0001a and 0002 only, so other numbers in a
    // theme's list are shown as not translated; UND is the one stop word.
    ThemeTest() : SearchDataFixture({}, {{u"0001a", u"Prva"}, {u"0002", u"Druga"}}, {u"UND"}) {}
};

TEST_F(ThemeTest, TableReadsFieldsByTheLineRules) {
    // LF, CR LF and a lone CR each end a line, so the CR after Naslov and the CR LF behind it
    // enclose an empty line, which becomes a record with an empty key. The byte-order mark belongs
    // to the first key, which therefore differs from the plain b further down and sorts last, by
    // its byte EF.
    disc_.Themes(
        "\xEF\xBB\xBF"
        "b\tBOG I \xC4\x8C"
        "OVJEK\tOpis\t0001a 0002\r\n"
        "a\tNaslov\r"
        "\r\n"
        " c \t T \t D \t 0003 \textra\tmore\n"
        "b\tKasniji\tNovi opis\t0004\n"
        "d");
    const std::vector<ThemeFields> expected = {
        {"", u"", u"", ""},                       // the empty line
        {" c ", u" T ", u" D ", " 0003 "},        // nothing trimmed, extra ignored
        {"a", u"Naslov", u"", ""},                // missing fields are empty
        {"b", u"Kasniji", u"Novi opis", "0004"},  // the later line's record
        {"d", u"", u"", ""},                      // last line without a line end
        {"\xEF\xBB\xBF"
         "b",
         u"BOG I ČOVJEK", u"Opis", "0001a 0002"},  // the byte-order mark stays
    };
    EXPECT_EQ(FieldsOf(data_.GetThemeTable()), expected);
}

TEST_F(ThemeTest, TableIsFoundWithoutRegardToLetterCase) {
    tests::WriteFile(disc_.Root() / "LUMORA" / "html" / "Themen.TAB", "a\tBOG\n");
    EXPECT_EQ(data_.GetThemeTable().size(), 1u);
}

TEST_F(ThemeTest, MissingFileThrowsOnceAndLeavesAnEmptyTable) {
    EXPECT_THROW(data_.GetThemeTable(), platform::Error);
    // The file now exists and its title would match, but the failed first read is not repeated:
    // the table stays empty and the search ends with the ordinary notice instead of an exception.
    disc_.Themes("a\tBOG\t\t0001a\n");
    EXPECT_TRUE(data_.GetThemeTable().empty());
    const SearchOutcome outcome = RunThemeSearch(data_, u"bog");
    EXPECT_EQ(outcome.kind, Kind::Message);
    EXPECT_EQ(outcome.message, texts::Texts().txtNothingFound);
}

TEST_F(ThemeTest, SearchListsThemesWhoseTitlesHoldEveryWord) {
    // Words are matched as parts of a title: the query ljubav bog would find BOG inside BOGA. The
    // lines are out of key order, so a result in file order would list c before a.
    disc_.Themes(
        "c\tBOG I LJUBAV\tTreći\t0002\n"
        "a\tLJUBAV BOGA\tPrvi\t0001a\n"
        "b\tBog i ljubav\tDrugi\t\n"
        "d\tMIR\tČetvrti\t0003\n");
    struct Case {
        const char* name;
        std::u16string query;
        Kind kind;
        Lines lines;
        std::u16string message;
    } cases[] = {
        {"keys in byte order, not title order",
         u"ljubav",
         Kind::Results,
         {u"LJUBAV BOGA", u"BOG I LJUBAV"},
         u""},
        {"every word must be in the title",
         u"bog mir",
         Kind::Message,
         {},
         texts::Texts().txtNothingFound},
        {"mixed-case titles do not match",
         u"bog ljubav",
         Kind::Results,
         {u"LJUBAV BOGA", u"BOG I LJUBAV"},
         u""},
        {"no usable word", u"i", Kind::Message, {}, texts::Texts().txtQueryUnusable},
        {"stop word", u"und", Kind::Message, {}, texts::Texts().txtQueryUnusable},
    };
    for (const auto& c : cases) {
        const SearchOutcome outcome = RunThemeSearch(data_, c.query);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        // Themes and lines run in parallel, since a chosen line's index selects its theme; unequal
        // sizes must stop the test before the loop indexes both.
        ASSERT_EQ(outcome.themes.size(), outcome.lines.size()) << c.name;
        for (size_t i = 0; i < outcome.themes.size(); ++i) {
            EXPECT_EQ(outcome.themes[i]->Title, outcome.lines[i]) << c.name;
        }
    }
}

TEST_F(ThemeTest, DiagnosticTexts) {
    disc_.Themes(
        "a\tLJUBAV BOGA\n"
        "b\tMIR\n"
        "c\tBOG\n");
    // No title holds both words, yet each word's section lists its own hits, in the order typed.
    // With the fallback off, each word is processed just once.
    RunThemeSearch(data_, u"mir bog", DiacriticFallback::None);
    const std::vector<Event> expected = {
        {Event::Kind::Message, "UND", ""},
        {Event::Kind::EnterSection, "Processing Search Word MIR.", ""},
        {Event::Kind::Message, "Found in MIR", ""},
        {Event::Kind::LeaveSection, "Search Word End.", ""},
        {Event::Kind::EnterSection, "Processing Search Word BOG.", ""},
        {Event::Kind::Message, "Found in LJUBAV BOGA", ""},
        {Event::Kind::Message, "Found in BOG", ""},
        {Event::Kind::LeaveSection, "Search Word End.", ""},
    };
    EXPECT_EQ(sink_->Events(), expected);
}

TEST_F(ThemeTest, RevelationLinesOfTheSecondListedTheme) {
    disc_.Themes(
        "a\tBOG\t\t0002\n"
        "b\tMIR\t\t0003\n"
        "c\tBOG OTAC\tOpis\t 0001a 0004\t0002 \n"
        "d\tBOG PRAZNI\t\t  \n");
    const SearchOutcome outcome = RunThemeSearch(data_, u"bog");
    ASSERT_EQ(outcome.themes.size(), 3u);
    EXPECT_EQ(outcome.themes[1]->Description, u"Opis");
    // Theme b does not match, so index 1 is theme c. Its list is the fourth field, " 0001a 0004";
    // the 0002 behind the next tab is a fifth field and is ignored.
    EXPECT_EQ(ThemeRevelationLines(data_, *outcome.themes[1]),
              (Lines{u"0001a Prva", u"0004 " + texts::Texts().txtNotTranslated}));
    EXPECT_EQ(ThemeRevelationLines(data_, *outcome.themes[2]), Lines{});
    EXPECT_EQ(handler_.reports, 0);
}

TEST_F(ThemeTest, RevelationLinesNeedTheTitlesOnlyForANumber) {
    // The titles file has to go before anything asks for a title. A theme without numbers still
    // yields an empty list and no report, while one with a number yields nullopt, which keeps a
    // failed load apart from an empty list.
    std::filesystem::remove(disc_.Root() / "rvt.od");
    disc_.Themes("a\tBOG\t\t\nb\tBOG I\t\t0001\n");
    const SearchOutcome outcome = RunThemeSearch(data_, u"bog");
    ASSERT_EQ(outcome.themes.size(), 2u);
    EXPECT_EQ(ThemeRevelationLines(data_, *outcome.themes[0]), Lines{});
    EXPECT_EQ(handler_.reports, 0);
    EXPECT_EQ(ThemeRevelationLines(data_, *outcome.themes[1]), std::nullopt);
    EXPECT_EQ(handler_.reports, 1);
}

TEST(ThemeLines, BytesToLinesToThemes) {
    ThemeTable table;
    // The later line for A replaces the whole record, so B is gone, and its fifth field F is
    // dropped.
    AddThemeLines(table, {u"A\tB", u"", u"A\tC\tD\tE\tF"});
    const std::vector<ThemeFields> expected = {{"", u"", u"", ""}, {"A", u"C", u"D", "E"}};
    EXPECT_EQ(FieldsOf(table), expected);
}

}  // namespace
}  // namespace search
