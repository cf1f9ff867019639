/*
 * Checks the two steps between a typed number and a file name: padding it with zeros, and refusing
 * a result that could act as a path.
 */
#include "app/core/RevelationNumber.h"

#include <gtest/gtest.h>

namespace {

// A small letter at the end comes on top of the four places, so 12a becomes 0012a; a capital
// counts as one of them, so 182A stays. Longer numbers are not cut.
TEST(NormalizeRevelationNumber, PadsToFourAndMakesRoomForTheSuffix) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"182", u"0182"},   {u"7", u"0007"},      {u"", u"0000"},       {u"12a", u"0012a"},
        {u"182b", u"0182b"}, {u"1234a", u"1234a"}, {u"182A", u"182A"},   {u"1c", u"001c"},
        {u"0182", u"0182"},  {u"a", u"0000a"},     {u"12345", u"12345"},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(app::NormalizeRevelationNumber(typed), expected)
            << "typed " << std::string(typed.begin(), typed.end());
    }
}

TEST(CanNameRevelation, RefusesPathSyntax) {
    for (const std::u16string number : {u"..\\x", u"0a/b", u"0c:x", u"..", u"0182\\", u"a..b"}) {
        EXPECT_FALSE(app::CanNameRevelation(number));
    }
    // Only path syntax is refused: a blank, an asterisk or a single dot passes, so a true result
    // does not mean a well-formed number.
    for (const std::u16string number : {u"0182", u"0012a", u"182A", u" 182", u"000*", u"0.1"}) {
        EXPECT_TRUE(app::CanNameRevelation(number));
    }
}

}  // namespace
