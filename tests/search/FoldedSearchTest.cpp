// The searches once more with the diacritics folded, when nothing is found as typed: the folds
// themselves, the full-text and theme searches over small fixtures, and the folded scan against
// a plain comparison of every key's folds.
#include <gtest/gtest.h>

#include <random>

#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "search/DiacriticFolding.h"
#include "search/FoldedSearch.h"
#include "search/FulltextSearch.h"
#include "search/QueryWords.h"
#include "search/ThemeSearch.h"
#include "support/SearchDataFixture.h"
#include "texts/UiTexts.h"

namespace search {
namespace {

using Kind = SearchOutcome::Kind;
using Event = platform::DiagnosticEvent;
using Lines = std::vector<std::u16string>;

std::string Printable(std::u16string_view text) {
    return platform::ToSystemCodePage(text);
}

// UTF-8 bytes as GoogleTest prints them.
std::string Bytes(std::u8string_view utf8) {
    return std::string(utf8.begin(), utf8.end());
}

// Đ has no Unicode decomposition, so it needs a rule of its own, and each row gives the fold under
// both rules: MAĐARSKA becomes madarska with AsD and madjarska with AsDj. Rows without Đ expect
// the same text twice. Lone surrogates become U+FFFD, while ß, ł and ø, which have no
// decomposition either, stay as they are.
TEST(DiacriticFolder, FoldsCaseAndMarksAndDjBothWays) {
    struct Case {
        std::u16string text;
        std::u8string asD;
        std::u8string asDj;
    } cases[] = {
        {u"ČĆŠŽĐ čćšžđ", u8"ccszd ccszd", u8"ccszdj ccszdj"},
        {u"SVIJEĆA", u8"svijeca", u8"svijeca"},
        {u"MAĐARSKA", u8"madarska", u8"madjarska"},
        {u"Café ÅNGSTRÖM", u8"cafe angstrom", u8"cafe angstrom"},
        {u"Άλφα Й", u8"αλφα и", u8"αλφα и"},  // other scripts' marks
        {u"C\u030CA\u0301", u8"ca", u8"ca"},  // marks typed apart
        {u"\u0301\u20DD", u8"", u8""},        // marks alone
        {u"İ\u212A", u8"ik", u8"ik"},         // folded again, Kelvin
        {u"ß ł ø", u8"ß ł ø", u8"ß ł ø"},     // no decomposition
        {u"\U0001D400\U00010400", u8"\U0001D400\U00010428", u8"\U0001D400\U00010428"},
        {std::u16string{u'A', 0xD800, u'B', 0xDC00}, u8"a\uFFFDb\uFFFD",
         u8"a\uFFFDb\uFFFD"},  // lone surrogates
        {u"0012-A?", u8"0012-a?", u8"0012-a?"},
    };
    DiacriticFolder folder;
    for (const Case& c : cases) {
        // Twice: the second time from what the folder kept of the first.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(Bytes(folder.Fold(c.text, DjFolding::AsD)), Bytes(c.asD))
                << Printable(c.text);
            EXPECT_EQ(Bytes(folder.Fold(c.text, DjFolding::AsDj)), Bytes(c.asDj))
                << Printable(c.text);
        }
    }
}

// SpanOf maps a hit in the folded text back to whole letters of the original. In ĐAK, folded to
// djak, the needle jak begins inside the fold of Đ, so the span takes in the full Đ. A combining
// mark goes with the letter before it, and a mark at the start of the text stays outside. A needle
// that is empty or not found gives an empty span.
TEST(DiacriticFolder, SpanOfANeedleInTheUnfoldedText) {
    struct Case {
        std::u16string text;
        std::u8string needle;
        DjFolding dj;
        std::u16string span;
    } cases[] = {
        {u"SVIJEĆAMA", u8"svijeca", DjFolding::AsD, u"SVIJEĆA"},
        {u"NASVIJEĆE", u8"svijec", DjFolding::AsD, u"SVIJEĆ"},
        {u"SVIJEC\u030CA", u8"svijec", DjFolding::AsD, u"SVIJEC\u030C"},  // its mark with it
        {u"\u0301KUĆA", u8"kuca", DjFolding::AsD, u"KUĆA"},
        {u"ĐAK", u8"djak", DjFolding::AsDj, u"ĐAK"},
        {u"ĐAK", u8"jak", DjFolding::AsDj, u"ĐAK"},  // inside the fold of Đ
        {u"ĐAK", u8"dak", DjFolding::AsD, u"ĐAK"},
        {u"X\U00010400Y", u8"\U00010428y", DjFolding::AsD, u"\U00010400Y"},
        {u"KUĆA", u8"kuce", DjFolding::AsD, u""},
        {u"KUĆA", u8"", DjFolding::AsD, u""},
    };
    DiacriticFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(folder.SpanOf(c.text, c.needle, c.dj), c.span) << Printable(c.text);
    }
}

// Keys with the four-digit numbers of their revelations, separated by blanks. KUCA and KUĆA differ
// in the diacritic alone, so a test can tell a literal hit from a folded one.
const tests::WidePairs kIndex = {
    {u"KUCA", u"0001"},         {u"KUĆA", u"0002 0005"}, {u"KUĆI", u"0003 0004"},
    {u"SVIJEĆA", u"0004 0005"}, {u"SVIJEĆE", u"0006"},   {u"ĐAK", u"0007"},
    {u"DAKLE", u"0008"},        {u"MAĐARSKA", u"0011"},  {u"DJEVOJKA", u"0009"},
    {u"CAFÉ", u"0010"},         {u"tišina", u"0012"},    {u"ŠTOVATI", u"0013"},
};
// Just two numbers have a title; a hit on another one comes out as NotTranslated builds it.
const tests::WidePairs kTitles = {{u"0004", u"Svijeće"}, {u"0005", u"Kuća"}};
// ŠTO folds to sto, which also lies inside the fold of the key ŠTOVATI. A query for sto that finds
// nothing therefore shows that the stop word's fold was dropped, not that the index lacks it.
const std::vector<std::u16string> kStopWords = {u"ŠTO", u"MEĐU"};

std::u16string NotTranslated(const std::u16string& number) {
    return number + u" " + texts::Texts().txtNotTranslated;
}

class FoldedSearchTest : public tests::SearchDataFixture {
protected:
    FoldedSearchTest() : SearchDataFixture(kIndex, kTitles, kStopWords) {}
};

// The folds come in when the query as a whole finds nothing, and then for each of its words. For
// kuca alone the key KUCA matches, so the answer stays 0001. In kuca svijeca the second word has
// no literal hit, so kuca is widened to KUCA and KUĆA (0001, 0002, 0005), svijeca finds 0004 and
// 0005, and the common number is 0005. The searched text lists the spellings met in the index, in
// lower case.
TEST_F(FoldedSearchTest, FindsWhatIsTypedWithoutDiacriticsOnlyWhenNothingIsFoundAsTyped) {
    struct Case {
        const char* name;
        std::u16string query;
        Lines lines;
        std::u16string searched;  // empty: found as typed
    } cases[] = {
        {"a word with and without a diacritic: its own lines",
         u"kuca",
         {NotTranslated(u"0001")},
         u""},
        {"the same with the diacritic", u"kuća", {NotTranslated(u"0002"), u"0005 Kuća"}, u""},
        {"typed without", u"svijeca", {u"0004 Svijeće", u"0005 Kuća"}, u"svijeća"},
        {"a stem, found in two spellings",
         u"svijec",
         {u"0004 Svijeće", u"0005 Kuća", NotTranslated(u"0006")},
         u"svijeć"},
        {"đ typed as dj", u"djak", {NotTranslated(u"0007")}, u"đak"},
        {"đ typed as d", u"madarska", {NotTranslated(u"0011")}, u"mađarska"},
        {"đ typed as dj inside a word", u"madjarska", {NotTranslated(u"0011")}, u"mađarska"},
        {"đ typed where the index has dj", u"đevojka", {NotTranslated(u"0009")}, u"djevojka"},
        {"every word folded, and the AND holds",
         u"kuci svijeca",
         {u"0004 Svijeće"},
         u"kući svijeća"},
        {"a word found as typed gives its spelling too",
         u"kuca svijeca",
         {u"0005 Kuća"},
         u"kuca/kuća svijeća"},
        {"other scripts' marks", u"cafe", {NotTranslated(u"0010")}, u"café"},
        {"the case folds too", u"tisina", {NotTranslated(u"0012")}, u"tišina"},
        {"a stop word's fold is dropped",
         u"sto svijeca",
         {u"0004 Svijeće", u"0005 Kuća"},
         u"svijeća"},
    };
    for (const Case& c : cases) {
        const SearchOutcome outcome = RunFulltextSearch(data_, c.query);
        EXPECT_EQ(outcome.kind, Kind::Results) << c.name;
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(outcome.foldedSearch, c.searched) << c.name;
    }
    EXPECT_EQ(handler_.reports, 0);
}

// Two messages are kept apart. A query made of typed stop words or of words shorter than three
// characters is unusable; one with a usable word that finds nothing reports just that. The a with
// two combining marks counts as three characters when typed, hence usable, but folds to a single
// a. The words djak and kuci both have folded hits, 0007 against 0003 and 0004, yet no number in
// common.
TEST_F(FoldedSearchTest, MessagesStandWhenTheFoldsFindNothingEither) {
    struct Case {
        const char* name;
        std::u16string query;
        std::u16string message;
    } cases[] = {
        {"found nowhere", u"xyzzy", texts::Texts().txtNothingFound},
        {"one word found nowhere", u"kuci xyzzy", texts::Texts().txtNothingFound},
        {"no common revelation", u"djak kuci", texts::Texts().txtNothingFound},
        {"djak does not find dakle", u"djakle", texts::Texts().txtNothingFound},
        {"only the fold of a stop word", u"sto", texts::Texts().txtNothingFound},
        {"stop words as typed", u"što među", texts::Texts().txtQueryUnusable},
        {"short words", u"ku ća", texts::Texts().txtQueryUnusable},
        {"a word that folds shorter than three", u"a\u0301\u0301", texts::Texts().txtNothingFound},
    };
    for (const Case& c : cases) {
        const SearchOutcome outcome = RunFulltextSearch(data_, c.query);
        EXPECT_EQ(outcome.kind, Kind::Message) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_TRUE(outcome.foldedSearch.empty()) << c.name;
    }
}

TEST_F(FoldedSearchTest, NoFallbackWhenAskedForTheLiteralSearch) {
    // With the fallback this query finds 0004 and 0005, so the message shows that None turns it
    // off.
    const SearchOutcome outcome = RunFulltextSearch(data_, u"svijeca", DiacriticFallback::None);
    EXPECT_EQ(outcome.kind, Kind::Message);
    EXPECT_EQ(outcome.message, texts::Texts().txtNothingFound);
}

TEST_F(FoldedSearchTest, DiagnosticTextsOfBothSearches) {
    RunFulltextSearch(data_, u"kuci");
    std::vector<Event> events = sink_->Events();
    // Drops the leading events, one for each stop word, so that the comparison starts with the
    // search itself.
    events.erase(events.begin(), events.begin() + static_cast<long>(kStopWords.size()));
    const std::vector<Event> expected = {
        {Event::Kind::EnterSection, "Processing Search Word KUCI.", ""},
        {Event::Kind::LeaveSection, "Search Word End.", ""},
        {Event::Kind::EnterSection, "Processing Folded Search Word KUCI.", ""},
        {Event::Kind::Message,
         platform::ToSystemCodePage(u"Found Folded Search Word in Item: KUĆI"), ""},
        {Event::Kind::LeaveSection, "Search Word End.", ""},
    };
    EXPECT_EQ(events, expected);
}

TEST_F(FoldedSearchTest, ThemeTitlesFoldToo) {
    // Tabs separate the fields, and the second is the title that the result lines show. KUĆA and
    // KUCA both stand here, so the query kuca has to stop at the literal hit.
    disc_.Themes(
        "a\tSVIJEĆA I SVJETLO\tPrvi\t0004\n"
        "b\tMađarska\tDrugi\t0011\n"
        "c\tKUĆA\tTreći\t0005\n"
        "d\tKUCA\tČetvrti\t0001\n");
    struct Case {
        const char* name;
        std::u16string query;
        Lines lines;
        std::u16string searched;
    } cases[] = {
        {"found as typed", u"kuca", {u"KUCA"}, u""},
        {"typed without diacritics", u"svijeca", {u"SVIJEĆA I SVJETLO"}, u"svijeća"},
        {"a title in mixed case, đ as dj", u"madjarska", {u"Mađarska"}, u"mađarska"},
        {"every word folded", u"svijeca svjetlo", {u"SVIJEĆA I SVJETLO"}, u"svijeća svjetlo"},
        {"the AND holds, a typed diacritic folded too", u"kuća svjetlo", {}, u""},
    };
    // For kuća svjetlo each word has a title, KUĆA and SVIJEĆA I SVJETLO, but no title holds both,
    // so the list is empty and the message is set.
    for (const Case& c : cases) {
        const SearchOutcome outcome = RunThemeSearch(data_, c.query);
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(outcome.foldedSearch, c.searched) << c.name;
        ASSERT_EQ(outcome.themes.size(), outcome.lines.size()) << c.name;
        if (c.lines.empty()) {
            EXPECT_EQ(outcome.message, texts::Texts().txtNothingFound) << c.name;
        }
    }
    EXPECT_EQ(RunThemeSearch(data_, u"svijeca", DiacriticFallback::None).message,
              texts::Texts().txtNothingFound);
}

// The outer list holds the words, joined by blanks, and the inner ones their spellings, joined by
// slashes. Of five spellings three are shown, and … stands for the rest.
TEST(SearchedText, WordsAndTheirSpellings) {
    EXPECT_EQ(SearchedText({{u"svijeća"}}), u"svijeća");
    EXPECT_EQ(SearchedText({{u"kuca", u"kuća"}, {u"svijeća"}}), u"kuca/kuća svijeća");
    EXPECT_EQ(SearchedText({{u"a1", u"a2", u"a3", u"a4", u"a5"}}), u"a1/a2/a3/…");
}

// The folded search over random keys agrees with folding every key both ways and looking for
// the word's folds in them: the plain upper-case keys (left to the literal hits) and the keys
// with Đ (folded twice) included.
TEST(FoldedRevelations, AgreeWithAPlainComparisonOfEveryKeysFolds) {
    // The fixed seed makes the same keys and words in each run, so a failure can be repeated.
    std::mt19937 random(30);
    // With so few letters short words hit often. D, J and both cases of Đ let dj and đ meet; the
    // combining accent brings in marks typed apart.
    const std::u16string alphabet = u"ADJKCĆČđĐaé\u0301-";
    persist::RegisterContainerClasses();
    persist::DMap map;
    std::vector<std::u16string> keys;
    for (int k = 0; k < 400; ++k) {
        std::u16string key(1 + random() % 6, u' ');
        for (char16_t& c : key) {
            c = alphabet[random() % alphabet.size()];
        }
        // Writes k as four digits: 237 becomes 0237. The first digit stays 0, as k is below 400.
        std::u16string number = u"0000";
        number[3] = static_cast<char16_t>(u'0' + k % 10);
        number[2] = static_cast<char16_t>(u'0' + k / 10 % 10);
        number[1] = static_cast<char16_t>(u'0' + k / 100);
        // Random keys can repeat; that does not disturb the comparison, since both sides read the
        // finished index.
        map.Put(persist::Atom::WideString(key), persist::Atom::WideString(number));
    }
    const WideStringMap index = WideStringMap::FromMap(map);
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    FoldedSearchData folded;
    DiacriticFolder folder;
    for (int round = 0; round < 300; ++round) {
        std::u16string word(3 + random() % 2, u' ');
        for (char16_t& c : word) {
            c = alphabet[random() % alphabet.size()];
        }
        word = UpperCase(word);
        const std::u8string asD = folder.Fold(word, DjFolding::AsD);
        const std::u8string asDj = folder.Fold(word, DjFolding::AsDj);
        RevelationSet expected;
        for (size_t e = 0; e < index.Size(); ++e) {
            // Each fold of the word is sought in the key folded by the same rule: the word ĐAK
            // meets the key DAK through dak and the key DJAK through djak.
            if (folder.Fold(index.Key(e), DjFolding::AsD).find(asD) != std::u8string::npos ||
                folder.Fold(index.Key(e), DjFolding::AsDj).find(asDj) != std::u8string::npos) {
                expected.Insert(index.Value(e));
            }
        }
        std::vector<RevelationSet> literalHits;
        // Has to run before the folded search, which takes these hits as input; without them a
        // plain key such as DAK could be missing from its result.
        FindRevelations(index, {word}, channel, &literalHits);
        const FoldedFind found = FindFoldedRevelations(
            folded, index, {FoldedWord{0, word, asD, asDj}}, literalHits, channel);
        ASSERT_EQ(found.revelations.Numbers(), expected.Numbers()) << Printable(word);
    }
}

}  // namespace
}  // namespace search
