#include "texts/Trim.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimBlanks, DropsBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(texts::TrimBlanks(u" \t182\r\n "), u"182");
    EXPECT_EQ(texts::TrimBlanks(u"1 8"), u"1 8");
    EXPECT_EQ(texts::TrimBlanks(u"  "), u"");
    EXPECT_EQ(texts::TrimBlanks(u"\x01x\x1F"), u"x");
    // A no-break space is no blank to trim.
    EXPECT_EQ(texts::TrimBlanks(u"\u00A0182"), u"\u00A0182");
}

TEST(TrimBlanks, EightBitTextComparesBytesAsUnsignedNumbers) {
    EXPECT_EQ(texts::TrimBlanks(std::string_view(" \tRIJE\xC4\x8C\r\n")), "RIJE\xC4\x8C");
    // Bytes from 0x80 up are text, although a signed char would make them negative.
    EXPECT_EQ(texts::TrimBlanks(std::string_view("\x80 x \xFF")), "\x80 x \xFF");
    EXPECT_EQ(texts::TrimBlanks(std::string_view("")), "");
}

}  // namespace
