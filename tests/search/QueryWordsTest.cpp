/*
 * Checks the text cutting under the search: splitting a query into upper-case words, taking fields
 * off a TAB-separated line, and reading revelation numbers from a list. The number reader exists
 * in two forms, one that eats the list call by call and one that visits it in a single pass. Both
 * run over the same fixed lists and then over random ones, where they must agree.
 */
#include <gtest/gtest.h>

#include <random>

#include "search/ListTokenizers.h"
#include "search/QueryWords.h"

namespace search {
namespace {

using Words = std::vector<std::u16string>;

// Knows only the upper-case forms, so "und" or "čiji" is dropped only if the splitter upper-cases
// a word before asking.
bool IsTestStopWord(std::u16string_view word) {
    return word == u"UND" || word == u"ČIJI";
}

struct SplitCase {
    const char* name;
    std::u16string query;
    Words expected;
};

// A word needs at least three code units to stay, so "ža" goes and "đak" stays. Stop words are
// compared whole, which keeps UNDE although it begins with UND. Order and duplicates are
// preserved. The control character case is written as two adjacent literals because d, e and f
// would otherwise be read as further hex digits of the escape.
TEST(SplitQuery, CutsUpperCasesAndDrops) {
    const SplitCase cases[] = {
        {"empty", u"", {}},
        {"too short", u"ab", {}},
        {"three units", u"abc", {u"ABC"}},
        {"punctuation stays", u"abc, def", {u"ABC,", u"DEF"}},
        {"duplicates stay", u"abc abc", {u"ABC", u"ABC"}},
        {"tab separates", u"abc\tdef", {u"ABC", u"DEF"}},
        {"line separator separates", u"abc\u2028def", {u"ABC", u"DEF"}},
        {"control character separates",
         u"abc\x01"
         u"def",
         {u"ABC", u"DEF"}},
        {"two blanks separate like one", u"abc  def", {u"ABC", u"DEF"}},
        {"mixed run of separators", u"abc \t\u2028 def", {u"ABC", u"DEF"}},
        {"leading line separator", u"\u2028abc", {u"ABC"}},
        {"trailing separators", u"abc\u2028\u2028", {u"ABC"}},
        {"hyphen and quotes stay", u"\u201Eabc-d\u201C", {u"\u201EABC-D\u201C"}},
        {"short words between", u"ab abc de", {u"ABC"}},
        {"stop word any case", u"und Und UND unde", {u"UNDE"}},
        {"stop word after upper-casing", u"čiji Čiji", {}},
        {"croatian letters", u"čovjek đak ža", {u"ČOVJEK", u"ĐAK"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitQuery(c.query, IsTestStopWord), c.expected) << c.name;
    }
}

// Passing nullptr as the predicate switches the stop word check off, leaving length as the only
// reason to drop a word.
TEST(SplitQuery, LengthCountsCodeUnitsOfTheUpperCasedWord) {
    // A surrogate pair is two code units: with one more letter it is long enough.
    EXPECT_EQ(SplitQuery(u"\U0001F600", nullptr), Words{});
    EXPECT_EQ(SplitQuery(u"\U0001F600a", nullptr), Words{u"\U0001F600A"});
}

// Each code unit maps to exactly one, so the length never changes in these cases. That is why ß
// and the ﬁ ligature stay as they are, while µ becomes the Greek capital Mu and ǆ becomes Ǆ, not
// the title-case form.
TEST(UpperCase, SimpleMappingPerCodeUnit) {
    struct Case {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"abc xyz", u"ABC XYZ"},
        {u"čćžšđ", u"ČĆŽŠĐ"},
        {u"ß", u"ß"},  // the full mapping would give two letters; the simple one keeps it
        {u"ǆ", u"Ǆ"},
        {u"ﬁ", u"ﬁ"},
        {u"µ", u"\u039C"},
        {u"\U00010428", u"\U00010428"},  // a pair is mapped unit by unit: unchanged
        {u"\xD800x", u"\xD800X"},        // a lone surrogate stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpperCase(c.in), c.out);
    }
}

// Everything from 0 to 0x20 counts as blank, TAB included, and 0x21 is the first that does not.
// U+2028 has its own predicate, so code that should break at both must ask both, as the splitting
// cases above require.
TEST(Separators, BlankAndLineSeparator) {
    for (char16_t c = 0; c <= 0x20; ++c) {
        EXPECT_TRUE(IsBlankChar(c)) << int(c);
    }
    EXPECT_FALSE(IsBlankChar(u'!'));
    EXPECT_FALSE(IsBlankChar(u'\u00A0'));
    EXPECT_FALSE(IsBlankChar(u'\u2028'));
    EXPECT_TRUE(IsLineSeparatorChar(u'\u2028'));
    EXPECT_FALSE(IsLineSeparatorChar(u'\u2029'));
    EXPECT_FALSE(IsLineSeparatorChar(u' '));
}

// The text keeps what follows the first TAB, or becomes empty when there is none. Both "abc" and
// "a\t" leave an empty rest, so a caller cannot tell from it whether an empty last field followed.
// Blanks around a field are kept.
TEST(NextTabField, TakesFieldsOffTheFront) {
    struct Case {
        std::u16string text;
        std::u16string field;
        std::u16string rest;
    } cases[] = {
        {u"a\tb\tc", u"a", u"b\tc"}, {u"\tb", u"", u"b"},
        {u"abc", u"abc", u""},       {u"", u"", u""},
        {u"a\t", u"a", u""},         {u" a \t b ", u" a ", u" b "},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        // A leftover value shows that the field is overwritten even when the one taken is empty,
        // as in "\tb".
        std::u16string field = u"old";
        NextTabField(text, field);
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(text, c.rest);
    }
}

// All numbers a loop of NextRevelationNumber takes off the list.
Words TakeAllNumbers(std::u16string list) {
    Words numbers;
    std::u16string number;
    // The loop ends only when the list is empty, so every call has to shorten it, including one
    // that returns false.
    while (!list.empty()) {
        if (NextRevelationNumber(list, number)) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

Words VisitAllNumbers(std::u16string_view list) {
    Words numbers;
    // The callback receives a view, which is copied into an owned string here.
    ForEachRevelationNumber(list, [&](std::u16string_view n) { numbers.emplace_back(n); });
    return numbers;
}

// A number is up to four code units plus an optional small a or b. In "0001b 0002c" the b is taken
// along, while c starts a number of its own. Leading blanks and control characters are skipped,
// but a TAB ends the list. Blanks inside the four units count: "12 34" gives "12 3", then "4".
TEST(NextRevelationNumber, Lists) {
    struct Case {
        std::u16string list;
        Words numbers;
    } cases[] = {
        {u"0001 0002a0003", {u"0001", u"0002a", u"0003"}},
        {u"000100020003", {u"0001", u"0002", u"0003"}},
        {u"0001\t0002", {u"0001"}},
        {u"12", {u"12"}},
        {u"0001a", {u"0001a"}},
        {u"0001A", {u"0001", u"A"}},
        {u"0001b 0002c", {u"0001b", u"0002", u"c"}},
        {u"   ", {}},
        {u"", {}},
        {u"\t0001", {}},
        {u" \x01 0001 \x1F", {u"0001"}},
        {u"12 34", {u"12 3", u"4"}},
        {u"0001  0002 ", {u"0001", u"0002"}},
        {u"00010", {u"0001", u"0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TakeAllNumbers(c.list), c.numbers);
        EXPECT_EQ(VisitAllNumbers(c.list), c.numbers);
    }
}

// The TAB is met before any number, so the call also discards the 0001 behind it. Were the list
// left as it was, loops like TakeAllNumbers would never finish.
TEST(NextRevelationNumber, OnlyBlanksGiveNoNumberAndEmptyTheList) {
    std::u16string list = u" \t 0001";
    std::u16string number = u"keep";
    EXPECT_FALSE(NextRevelationNumber(list, number));
    EXPECT_TRUE(list.empty());
}

TEST(ForEachRevelationNumber, AgreesWithTheTokenizerOnRandomLists) {
    const std::u16string alphabet = u"0123456789abAB \t\x01\u2028";
    // The fixed seed, with plain modulo in place of a library distribution, gives the same lists
    // on every run, so a reported round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 23, so empty lists and cut-off last numbers occur too.
        std::u16string list(random() % 24, u' ');
        for (char16_t& c : list) {
            c = alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(VisitAllNumbers(list), TakeAllNumbers(list)) << round;
    }
}

}  // namespace
}  // namespace search
