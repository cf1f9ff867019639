#include "search/RevelationNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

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

// What the indexer takes for a page of the pages folder, the other way from RevelationPagePath.
TEST(RevelationNumberOfPage, TheNumberBeforeTheExtensionInItsFirstCharactersFolder) {
    const std::pair<std::pair<const char*, const char*>, std::optional<std::string>> cases[] = {
        {{"0", "0182.html"}, "0182"},
        {{"9", "9999b.html"}, "9999b"},
        {{"0", "0012a.HTML"}, "0012a"},  // the extension in any letter case, as the disc's names
        {{"0", "0012a.Html"}, "0012a"},
        {{"1", "0182.html"}, std::nullopt},  // in another number's folder
        {{"01", "0182.html"}, std::nullopt},
        {{"0", "0182A.html"}, std::nullopt},  // the suffix is lower-case
        {{"0", "0001x.html"}, std::nullopt},
        {{"0", "0182.htm"}, std::nullopt},
        {{"0", "0182.html.bak"}, std::nullopt},
        {{"0", "0182"}, std::nullopt},
        {{"0", ".html"}, std::nullopt},
        {{"0", "html"}, std::nullopt},
        {{"0", "..\\0004.html"}, std::nullopt},
    };
    for (const auto& [place, number] : cases) {
        EXPECT_EQ(search::RevelationNumberOfPage(place.first, place.second), number)
            << place.first << " " << place.second;
    }
}

TEST(IsRevelationNumber, FourDigitsAndAnOptionalLowerCaseSuffix) {
    for (const char* number : {"0000", "0182", "9999", "0012a", "0012b"}) {
        EXPECT_TRUE(search::IsRevelationNumber(number)) << number;
    }
    for (const char* text : {"", "182", "01823", "0012A", "0012c", "0012ab", "01x2", "+182", " 182",
                             "\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4"}) {
        EXPECT_FALSE(search::IsRevelationNumber(text)) << text;
    }
}

TEST(NormalizeRevelationNumber, PadsToFourAndMakesRoomForTheSuffix) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"182", u"0182"},   {u"7", u"0007"},      {u"", u"0000"},       {u"12a", u"0012a"},
        {u"182b", u"0182b"}, {u"1234a", u"1234a"}, {u"182A", u"182A"},   {u"1c", u"001c"},
        {u"0182", u"0182"},  {u"a", u"0000a"},     {u"12345", u"12345"},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(search::NormalizeRevelationNumber(typed), expected)
            << "typed " << std::string(typed.begin(), typed.end());
    }
}

TEST(CanNameRevelation, RefusesPathSyntax) {
    for (const std::u16string number : {u"..\\x", u"0a/b", u"0c:x", u"..", u"0182\\", u"a..b"}) {
        EXPECT_FALSE(search::CanNameRevelation(number));
    }
    for (const std::u16string number : {u"0182", u"0012a", u"182A", u" 182", u"000*", u"0.1"}) {
        EXPECT_TRUE(search::CanNameRevelation(number));
    }
}

TEST(RevelationNumberFromLine, PartUpToTheFirstBlankTrimmed) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"0182 Naslov objave", u"0182"},
        {u"0182a Ova objava još nije prevedena.", u"0182a"},
        {u"0182 ", u"0182"},
        {u"0182", u"0182"},  // no blank: the whole line
        {u"", u""},
        {u" 0182 x", u""},  // the first blank comes first: nothing before it
        // Control characters are trimmed; the cut is at the first blank.
        {u"\t0182 x", u"0182"},
        {u"0003\t \x01 x", u"0003"},
        {u"\x01\x02"
         u"0004 a b",
         u"0004"},
        // The characters stay as the line has them, also those that no 8-bit code page holds.
        {u"čćž1 x", u"čćž1"},
        {u"\u0416123 x", u"\u0416123"},
    };
    for (const auto& [line, number] : cases) {
        EXPECT_EQ(search::RevelationNumberFromLine(line), number);
    }
}

}  // namespace
