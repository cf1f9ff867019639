/*
 * Checks how a revelation number becomes the path of its page, and which texts count as a number
 * at all.
 */
#include "search/RevelationPage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The path is built without checking the number, so 182A gets one too. A non-ASCII first character
// is converted for the folder and the file name alike.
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
        EXPECT_EQ(search::RevelationPagePath(number), expected);
    }
}

// A sign or leading blank, which many number parsers accept, is refused.
TEST(IsRevelationNumber, FourDigitsAndAnOptionalLowerCaseSuffix) {
    for (const char* number : {"0000", "0182", "9999", "0012a", "0012b"}) {
        EXPECT_TRUE(search::IsRevelationNumber(number)) << number;
    }
    for (const char* text : {"", "182", "01823", "0012A", "0012c", "0012ab", "01x2", "+182", " 182",
                             "\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4"}) {
        EXPECT_FALSE(search::IsRevelationNumber(text)) << text;
    }
}

}  // namespace
