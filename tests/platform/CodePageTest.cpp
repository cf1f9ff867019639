/*
 * Checks the conversion between UTF-16 text and UTF-8 bytes in both directions, and what stands in
 * for ill-formed input: "?" on the way to bytes, U+FFFD on the way back.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CodePageTest, RoundTripsEveryPlane) {
    const std::u16string text = u"Objava \u0161\u0111\u010D\u0107\u017E \u201C%s\u201D \U0001F600";
    const std::string bytes = ToSystemCodePage(text);
    // The emoji is a surrogate pair in UTF-16 and must come out as one four-byte sequence, not as
    // two encoded halves.
    EXPECT_EQ(bytes,
              "Objava \xC5\xA1\xC4\x91\xC4\x8D\xC4\x87\xC5\xBE \xE2\x80\x9C%s\xE2\x80\x9D "
              "\xF0\x9F\x98\x80");
    EXPECT_EQ(FromSystemCodePage(bytes), text);
}

TEST(CodePageTest, AppendingGivesWhatTheConversionGives) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"ASCII only, 0182.html", "ASCII only, 0182.html"},
        {u"\u017Eivot", "\xC5\xBEivot"},
        {u"rije\u010D", "rije\xC4\x8D"},
        {u"x\xD800y", "x?y"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\x7F\x80", "\x7F\xC2\x80"},  // the last ASCII character, then the first that is not
    };
    for (const auto& [text, bytes] : cases) {
        // Starting from a non-empty string shows that the call appends and does not overwrite.
        std::string out = "kept ";
        AppendInSystemCodePage(out, text);
        EXPECT_EQ(out, "kept " + bytes);
    }
}

TEST(CodePageTest, LoneSurrogatesBecomeQuestionMarks) {
    EXPECT_EQ(ToSystemCodePage(u"a\xD800"
                               "b"),
              "a?b");
    EXPECT_EQ(ToSystemCodePage(u"a\xDC00"), "a?");
    EXPECT_EQ(ToSystemCodePage(u"\xDC00\xD800"), "??");  // reversed pair is no pair
}

TEST(CodePageTest, IllFormedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(FromSystemCodePage("a\x80"
                                 "b"),
              u"a\uFFFDb");
    EXPECT_EQ(FromSystemCodePage("\xC0\xAF"), u"\uFFFD\uFFFD");
    // E2 82 starts a three-byte sequence that never ends; one replacement per byte is expected,
    // not one for the pair.
    EXPECT_EQ(FromSystemCodePage("x\xE2\x82"), u"x\uFFFD\uFFFD");
}

}  // namespace
}  // namespace platform
