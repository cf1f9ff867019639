#include "texts/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>

#include "texts/UiTexts.h"

namespace {

TEST(WithLineBreaks, EachLineFeedCarriageReturnPairBecomesOneLineFeed) {
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"", u""},
        {u"one line", u"one line"},
        {u"a \n\rb \n\rc", u"a \nb \nc"},
        {u"\n\r\n\r", u"\n\n"},
        // Only the pair is a break: a lone CR, a CR before the LF and a trailing LF stay.
        {u"a\rb", u"a\rb"},
        {u"a\r\nb", u"a\r\nb"},
        {u"end\n", u"end\n"},
        {u"\u0161\n\r\u0107", u"\u0161\n\u0107"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts::WithLineBreaks(c.text), c.expected);
    }
}

TEST(WithLineBreaks, LeavesNoCarriageReturnInTheProgramsTexts) {
    const std::u16string lines = texts::WithLineBreaks(texts::Texts().txtDiscAltered);
    EXPECT_EQ(lines.find(u'\r'), std::u16string::npos);
    EXPECT_NE(lines.find(u'\n'), std::u16string::npos);
}

}  // namespace
