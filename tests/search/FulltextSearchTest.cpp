/*
 * Runs the fulltext search from typed query to finished lines, on a small disc of index, titles
 * and stop words laid out by the fixture. The query is cut into words, the numbers of every index
 * key containing a word are united, the sets of the words are intersected, and titles are then
 * looked up for what remains. The data files load only when a step needs them, so several tests
 * delete a file first and watch which searches still succeed. The last test sets the search
 * against a literal walk over the same index file, comparing numbers and diagnostic events.
 */
#include <gtest/gtest.h>

#include "common/StreamBytes.h"
#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/FulltextSearch.h"
#include "support/LiteralSearch.h"
#include "support/SearchDataFixture.h"
#include "support/SearchTestSupport.h"
#include "texts/UiTexts.h"

namespace search {
namespace {

using tests::CountingHandler;

using Kind = SearchOutcome::Kind;
using Event = platform::DiagnosticEvent;
using Lines = std::vector<std::u16string>;
using tests::DiscBuilder;

// The pairs stand here in no key order, while the expected diagnostics below name the keys in
// code-unit order. In the ČUDNO list the TAB ends the reading, so 0007 never appears in a result.
// Changing a pair can alter the expected lines of several cases, because one stem such as BOG
// reaches four keys.
const tests::WidePairs kIndex = {
    {u"BOGA", u"0010 0002"},    {u"BOGOM", u"0003"},
    {u"UBOG", u"0004 0001a"},   {u"DJECA", u"0002 0003 0001a"},
    {u"bogat", u"0005"},  // lower case: no search word can match it
    {u"LJUBAV", u"0006"},       {u"ČOVJEK", u"0010 0006"},
    {u"ČUDNO", u"12 34\t0007"},  // odd numbers: "12 3" and "4"
    {u"BOG-OTAC", u"0001A"},     // "0001" and "A"
};
// The numbers 0001, 0004, A, "12 3" and 4 occur in the index lists but have no title here. Their
// result lines therefore carry the not-translated text in place of a title.
const tests::WidePairs kTitles = {
    {u"0001a", u"Prva"},  {u"0002", u"Druga"}, {u"0003", u"Treća"},
    {u"0010", u"Deseta"}, {u"0006", u"Šesta"},
};
// Stored in upper case, the form a query word has when it is compared. The order matters too,
// since loading records one diagnostic event for each word in this sequence.
const std::vector<std::u16string> kStopWords = {u"UND", u"ČIJI"};

// Builds the line expected for a number without a title: the number as found, one blank, then the
// interface text.
std::u16string NotTranslated(const std::u16string& number) {
    return number + u" " + texts::Texts().txtNotTranslated;
}

class FulltextSearchTest : public tests::SearchDataFixture {
protected:
    FulltextSearchTest() : SearchDataFixture(kIndex, kTitles, kStopWords) {}

    // The events after the stop words of the first load.
    std::vector<Event> SearchEvents() const {
        // Events() is copied so that the prefix can be cut off while the sink keeps its full
        // record.
        std::vector<Event> events = sink_->Events();
        // The range is erased unchecked, so at least as many events as there are stop words must
        // have been recorded. A test may call this only after a search has loaded the stop words.
        events.erase(events.begin(), events.begin() + static_cast<long>(kStopWords.size()));
        return events;
    }
};

// For "bog" the keys BOGA, BOGOM, UBOG and BOG-OTAC give 0010 0002, 0003, 0004 0001a and 0001 A.
// Their union, sorted by code unit, is the seven lines of the first case, with 0001 before 0001a
// and A after the digits. Adding "djeca" (0002 0003 0001a) leaves the three numbers common to
// both. The first line spells the not-translated text out, so a changed interface text fails here
// as well.
TEST_F(FulltextSearchTest, FindsAndListsRevelations) {
    struct Case {
        const char* name;
        std::u16string query;
        Lines lines;
    } cases[] = {
        {"a stem collects every index word holding it, in code-unit order",
         u"bog",
         {u"0001 Ova objava još nije prevedena.", u"0001a Prva", u"0002 Druga", u"0003 Treća",
          NotTranslated(u"0004"), u"0010 Deseta", NotTranslated(u"A")}},
        {"two words: the revelations listed for both",
         u"bog djeca",
         {u"0001a Prva", u"0002 Druga", u"0003 Treća"}},
        {"separator runs and surrounding blanks",
         u"  bog \t  djeca  ",
         {u"0001a Prva", u"0002 Druga", u"0003 Treća"}},
        {"stop words in any case are dropped",
         u"und Und bog djeca",
         {u"0001a Prva", u"0002 Druga", u"0003 Treća"}},
        {"the same word twice", u"ljubav LJUBAV", {u"0006 Šesta"}},
        {"the whole key", u"čovjek", {u"0006 Šesta", u"0010 Deseta"}},
        {"odd numbers are kept as the list gives them",
         u"čudno",
         {NotTranslated(u"12 3"), NotTranslated(u"4")}},
        {"punctuation belongs to the word",
         u"bog-otac",
         {NotTranslated(u"0001"), NotTranslated(u"A")}},
    };
    for (const auto& c : cases) {
        const SearchOutcome outcome = RunFulltextSearch(data_, c.query);
        EXPECT_EQ(outcome.kind, Kind::Results) << c.name;
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
    }
    // All cases share one data object and one handler, so this covers every load made in the loop.
    EXPECT_EQ(handler_.reports, 0);
}

// Two outcomes are told apart. A query is unusable when no word survives the length and stop word
// rules, as with "ab c de". Nothing is found when usable words remain but their intersection is
// empty: "ljubav" gives 0006 and "djeca" gives 0001a, 0002 and 0003. The position of the unmatched
// word makes no difference.
TEST_F(FulltextSearchTest, MessagesWhenNothingIsUsableOrFound) {
    struct Case {
        const char* name;
        std::u16string query;
        std::u16string message;
    } cases[] = {
        {"empty", u"", texts::Texts().txtQueryUnusable},
        {"blanks only", u" \t ", texts::Texts().txtQueryUnusable},
        {"short words only", u"ab c de", texts::Texts().txtQueryUnusable},
        {"stop words only", u"und čiji", texts::Texts().txtQueryUnusable},
        {"a word found nowhere empties the result", u"xyz bog", texts::Texts().txtNothingFound},
        {"a later word found nowhere", u"bog xyz", texts::Texts().txtNothingFound},
        {"no common revelation", u"ljubav djeca", texts::Texts().txtNothingFound},
    };
    for (const auto& c : cases) {
        const SearchOutcome outcome = RunFulltextSearch(data_, c.query);
        EXPECT_EQ(outcome.kind, Kind::Message) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        // A message and result lines exclude each other, so the lines have to stay empty here.
        EXPECT_TRUE(outcome.lines.empty()) << c.name;
    }
    // Lower-case index words never match as typed (folded, the case goes; FoldedSearchTest).
    const SearchOutcome lowerCase = RunFulltextSearch(data_, u"bogat", DiacriticFallback::None);
    EXPECT_EQ(lowerCase.message, texts::Texts().txtNothingFound);
}

// XYZ matches no key and already settles the result as empty, yet BOG is still processed and
// logged. A shortcut after the first unmatched word would lose these events. BOG-OTAC comes first
// because the hyphen sorts below the letter A.
TEST_F(FulltextSearchTest, DiagnosticTextsForEveryWord) {
    RunFulltextSearch(data_, u"xyz bog", DiacriticFallback::None);
    const std::vector<Event> expected = {
        {Event::Kind::EnterSection, "Processing Search Word XYZ.", ""},
        {Event::Kind::LeaveSection, "Search Word End.", ""},
        {Event::Kind::EnterSection, "Processing Search Word BOG.", ""},
        {Event::Kind::Message, "Found Search Word in Item: BOG-OTAC", ""},
        {Event::Kind::Message, "Found Search Word in Item: BOGA", ""},
        {Event::Kind::Message, "Found Search Word in Item: BOGOM", ""},
        {Event::Kind::Message, "Found Search Word in Item: UBOG", ""},
        {Event::Kind::LeaveSection, "Search Word End.", ""},
    };
    EXPECT_EQ(SearchEvents(), expected);
}

// With the index file gone, any attempt to load it would be reported and would change the outcome.
// The two stop word events show that the stop words were read, as they must be before the query
// can be judged.
TEST_F(FulltextSearchTest, UnusableQueryLoadsStopWordsButNotTheIndex) {
    std::filesystem::remove(disc_.Root() / "rv.od");
    const SearchOutcome outcome = RunFulltextSearch(data_, u"ab");
    EXPECT_EQ(outcome.message, texts::Texts().txtQueryUnusable);
    EXPECT_EQ(handler_.reports, 0);
    const std::vector<Event> stopWords = {{Event::Kind::Message, "UND", ""},
                                          {Event::Kind::Message, "ČIJI", ""}};
    EXPECT_EQ(sink_->Events(), stopWords);
}

// "xyz" yields no numbers, so no title is looked up and the missing file goes unnoticed. "bog"
// yields numbers, and making their lines then fails with a single report.
TEST_F(FulltextSearchTest, MissingTitlesShowOnlyWhenLinesAreMade) {
    std::filesystem::remove(disc_.Root() / "rvt.od");
    EXPECT_EQ(RunFulltextSearch(data_, u"xyz").kind, Kind::Message);
    EXPECT_EQ(handler_.reports, 0);
    const SearchOutcome outcome = RunFulltextSearch(data_, u"bog");
    EXPECT_EQ(outcome.kind, Kind::LoadFailed);
    EXPECT_EQ(outcome.message, texts::Texts().txtLoadError);
    EXPECT_EQ(handler_.reports, 1);
}

TEST(FulltextSearchLoadFailure, EachMissingFileStopsTheSearch) {
    for (const char* name : {"rvs.od", "rv.od"}) {
        // A new disc, data object and handler for each name keep exactly one file missing and let
        // the report count start at zero.
        DiscBuilder disc = tests::SearchDisc(kIndex, kTitles, kStopWords);
        std::filesystem::remove(disc.Root() / name);
        platform::DiscFileSystem fileSystem(disc.Root());
        platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
        CountingHandler handler;
        SearchData data(fileSystem, channel, handler);
        EXPECT_EQ(RunFulltextSearch(data, u"bog").kind, Kind::LoadFailed) << name;
        EXPECT_EQ(handler.reports, 1) << name;
    }
}

// The same numbers and the same diagnostics as the plain walk over the generic map.
TEST_F(FulltextSearchTest, AgreesWithTheLiteralSearch) {
    persist::RegisterContainerClasses();
    const auto object = persist::ReadObjectFromFile(disc_.Root() / "rv.od");
    // The reference points into object, which must stay alive through the loop. A stream holding
    // another class would make the cast throw.
    const auto& generic = dynamic_cast<const persist::DMap&>(*object);
    const WordIndex* index = data_.GetWordIndex();
    ASSERT_NE(index, nullptr);
    // These words go straight to FindRevelations and skip the splitting of a query. That permits
    // single letters, a lone hyphen and the lower-case "bog", which a typed query could not
    // deliver.
    const std::vector<std::vector<std::u16string>> queries = {
        {u"BOG"}, {u"BOG", u"DJECA"}, {u"O"},   {u"A", u"B"},     {u"XYZ", u"BOG"},   {u"Č"},
        {u"-"},   {u"BOG", u"BOG"},   {u"bog"}, {u"ČUDNO", u"Č"}, {u"J", u"O", u"V"},
    };
    for (const auto& words : queries) {
        auto literalSink = std::make_shared<platform::MemorySink>();
        auto fastSink = std::make_shared<platform::MemorySink>();
        platform::DiagnosticChannel literalChannel(literalSink);
        platform::DiagnosticChannel fastChannel(fastSink);
        const std::set<std::u16string> expected =
            tests::LiteralFulltextSearch(generic, words, literalChannel);
        // The literal result is a std::set, so the comparison also demands that Numbers() be
        // ascending and free of duplicates.
        EXPECT_EQ(FindRevelations(*index, words, fastChannel).Numbers(),
                  std::vector<std::u16string>(expected.begin(), expected.end()));
        EXPECT_EQ(fastSink->Events(), literalSink->Events());
    }
}

}  // namespace
}  // namespace search
