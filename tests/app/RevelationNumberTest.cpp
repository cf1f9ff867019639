#include "app/RevelationNumber.h"

#include <gtest/gtest.h>

namespace {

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

TEST(RevelationPagePath, FolderIsTheFirstCharacter) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"0182", "Lumora\\HTML\\0\\0182.html"},
        {u"1234", "Lumora\\HTML\\1\\1234.html"},
        {u"0012a", "Lumora\\HTML\\0\\0012a.html"},
        {u"182A", "Lumora\\HTML\\1\\182A.html"},
        // Non-ASCII goes to the system code page (UTF-8 here).
        {u"\u017E123",
         "Lumora\\HTML\\\xC5\xBE\\\xC5\xBE"
         "123.html"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(app::RevelationPagePath(number), expected);
    }
}

TEST(TrimText, DropsBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(app::TrimText(u" \t182\r\n "), u"182");
    EXPECT_EQ(app::TrimText(u"1 8"), u"1 8");
    EXPECT_EQ(app::TrimText(u"  "), u"");
    // A no-break space is no blank to trim.
    EXPECT_EQ(app::TrimText(u"\u00A0182"), u"\u00A0182");
}

TEST(CanNameRevelation, RefusesPathSyntax) {
    for (const std::u16string number : {u"..\\x", u"0a/b", u"0c:x", u"..", u"0182\\", u"a..b"}) {
        EXPECT_FALSE(app::CanNameRevelation(number));
    }
    for (const std::u16string number : {u"0182", u"0012a", u"182A", u" 182", u"000*", u"0.1"}) {
        EXPECT_TRUE(app::CanNameRevelation(number));
    }
}

}  // namespace
