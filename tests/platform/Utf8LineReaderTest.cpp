/*
 * Checks how UTF-8 bytes become lines of UTF-16 text. One table of byte strings and expected lines
 * drives both the decoder for memory and the reader for files, so the two must agree on line ends
 * and on malformed input. The remaining tests concern the file reader alone: text far larger than
 * the table's, limits on line and file size, and a missing file. ReadLine fills the caller's
 * string and returns false at the end, while failures arrive as Error with the file's name in the
 * message.
 */
#include "platform/Utf8LineReader.h"

#include <gtest/gtest.h>

#include "common/TestFiles.h"
#include "platform/DiscFile.h"
#include "platform/Error.h"

namespace platform {
namespace {

using Lines = std::vector<std::u16string>;

struct DecodeCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// LF, CR and CR LF each end a line, so "\n\r\n\r" splits into LF, CR LF, CR and gives three empty
// lines. A malformed byte gives one U+FFFD, as does a whole valid four-byte sequence. A sequence
// merely cut off by the end of input is dropped, but F0 80 is not: 80 can never follow F0. Some
// literals are split because a hex escape would swallow a following letter such as b.
const DecodeCase kDecodeCases[] = {
    {"EmptyFile", "", {}},
    {"LastLineWithoutEnd", "abc", {u"abc"}},
    {"LfEnds", "a\nb\n", {u"a", u"b"}},
    {"CrEnds", "a\rb\r", {u"a", u"b"}},
    {"CrLfIsOneEnd", "a\r\nb", {u"a", u"b"}},
    {"LfCrIsTwoEnds", "a\n\rb", {u"a", u"", u"b"}},
    {"EmptyLinesKept", "\n\r\n\r", {u"", u"", u""}},
    {"BomKept",
     "\xEF\xBB\xBF"
     "key\tx",
     {u"\uFEFFkey\tx"}},
    {"TwoAndThreeByteSequences",
     "\xC5\xA1"
     "e\xE2\x80\x9C",
     {u"\u0161e\u201C"}},
    {"FourByteSequenceAboveBmp",
     "a\xF0\x9F\x98\x80"
     "b",
     {u"a\uFFFDb"}},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", {u"\uFFFD"}},
    {"StrayContinuationByte",
     "a\x80"
     "b",
     {u"a\uFFFDb"}},
    {"InvalidLeadBytes", "\xC0\xC1\xF5\xFF", {u"\uFFFD\uFFFD\uFFFD\uFFFD"}},
    // Overlong forms: each byte gives its own U+FFFD, the continuation bytes included.
    {"OverlongTwoBytes",
     "\xC0\xAF"
     "x",
     {u"\uFFFD\uFFFDx"}},
    {"OverlongThreeBytes", "\xE0\x80\xAF", {u"\uFFFD\uFFFD\uFFFD"}},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF", {u"\uFFFD\uFFFD\uFFFD\uFFFD"}},
    {"Surrogate", "\xED\xA0\x80", {u"\uFFFD\uFFFD\uFFFD"}},
    {"AboveUnicode", "\xF4\x90\x80\x80", {u"\uFFFD\uFFFD\uFFFD\uFFFD"}},
    {"TruncatedInTheMiddle",
     "\xE2\x82"
     "A",
     {u"\uFFFD\uFFFDA"}},
    {"TruncatedBeforeLineEnd", "\xE2\x82\nb", {u"\uFFFD\uFFFD", u"b"}},
    {"TruncatedAtEndDropped", "ab\xE2\x82", {u"ab"}},
    {"TruncatedFourByteAtEndDropped", "ab\xF0\x9F\x98", {u"ab"}},
    {"OnlyTruncatedLastLineIsNoLine", "ab\n\xE2", {u"ab"}},
    {"InvalidPrefixAtEndIsNotDropped", "ab\xF0\x80", {u"ab\uFFFD\uFFFD"}},
    {"NulIsACharacter", std::string("a\0b", 3), {std::u16string(u"a\0b", 3)}},
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// the struct's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, FromMemory) {
    EXPECT_EQ(DecodeUtf8Lines(GetParam().bytes), GetParam().lines);
}

TEST_P(DecodeTest, FromFile) {
    tests::TempFolder folder;
    tests::WriteFile(folder / "t.txt", GetParam().bytes);
    Utf8LineReader reader(folder / "t.txt");
    Lines lines;
    std::u16string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_FALSE(reader.ReadLine(line));  // stays at the end
}

// The names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Sequences and CR LF pairs that straddle the reader's block boundaries decode as in memory.
TEST(Utf8LineReaderTest, BlockBoundariesDoNotSplitSequencesOrLineEnds) {
    std::string text;
    // The pattern of lengths repeats every 42 lines, or 287 bytes. That number is odd, so the
    // boundaries of blocks sized by a power of two fall at shifting places in it.
    for (int i = 0; text.size() < 300000; ++i) {
        text += std::string(static_cast<size_t>(i % 7), 'x');
        text += i % 3 == 0 ? "\xE2\x80\x9C" : "\xC5\xA1";
        text += i % 2 == 0 ? "\r\n" : "\n";
    }
    tests::TempFolder folder;
    tests::WriteFile(folder / "big.txt", text);
    Utf8LineReader reader(folder / "big.txt");
    Lines lines;
    std::u16string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, DecodeUtf8Lines(text));
    // The text is valid and has no four-byte sequence, so a replacement character means a sequence
    // was split. Comparing with the memory decoder alone would miss a fault common to both.
    for (const auto& l : lines) {
        ASSERT_EQ(l.find(u'\uFFFD'), std::u16string::npos);
    }
}

// Text from outside is read within bounds: a longer line or more bytes than allowed fail with
// the file's name, instead of growing in memory without end.
TEST(Utf8LineReaderTest, LimitsOnTheLineAndTheFile) {
    tests::TempFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        // First the bytes the file may hold, then the UTF-16 units in a line without its end. Both
        // bounds are inclusive: "abcd\nefgh\n" passes with 10 and 4. "abc" and a two-byte sequence
        // are five bytes but four units, so they fit in 4.
        Utf8ReadLimits limits;
        // With a bound of 9 bytes the ten-byte file fails before its first line is handed out,
        // hence 0 there.
        size_t linesBeforeTheError;  // SIZE_MAX: no error
    } cases[] = {
        {"within both", "abcd\nefgh\n", {10, 4}, SIZE_MAX},
        {"a line one unit too long", "abcd\nefghi\n", {100, 4}, 1},
        // A sequence that is not ASCII is counted on a path of its own.
        {"a line that ends at its bound in a sequence", "abc\xc5\xbe\n", {100, 4}, SIZE_MAX},
        {"a line that passes its bound by a sequence", "abcd\xc5\xbe\n", {100, 4}, 0},
        {"a last line too long without its end", "abcdefghij", {100, 4}, 0},
        {"one byte more than the file may hold", "abcd\nefgh\n", {9, 100}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        tests::WriteFile(folder / "themen.tab", test.bytes);
        Utf8LineReader reader(OpenRegularFile(folder / "themen.tab"), test.limits);
        std::u16string line;
        size_t lines = 0;
        try {
            while (reader.ReadLine(line)) {
                ++lines;
            }
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_EQ(test.linesBeforeTheError, SIZE_MAX);
        } catch (const Error& error) {
            // An unexpected error fails too, since the count of lines read cannot be SIZE_MAX.
            EXPECT_EQ(lines, test.linesBeforeTheError) << error.what();
            EXPECT_NE(std::string(error.what()).find("themen.tab"), std::string::npos);
        }
    }
}

TEST(Utf8LineReaderTest, MissingFileThrowsNamingIt) {
    tests::TempFolder folder;
    try {
        // The constructor itself must throw; no line is asked for.
        Utf8LineReader reader(folder / "themen.tab");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("themen.tab"), std::string::npos);
    }
}

}  // namespace
}  // namespace platform
