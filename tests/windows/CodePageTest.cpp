// The system code page under the Croatian locale: 1250, in and out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"

namespace {

struct RoundTrip {
    std::u16string text;
    std::string bytes;        // in code page 1250
    std::u16string readBack;  // the bytes read as text again
};

class CodePage1250 : public ::testing::TestWithParam<RoundTrip> {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 1250u) << "the tests run under the Croatian locale (hr_HR)";
    }
};

TEST_P(CodePage1250, ConvertsBothWays) {
    const RoundTrip& trip = GetParam();
    EXPECT_EQ(platform::ToSystemCodePage(trip.text), trip.bytes);
    EXPECT_EQ(platform::FromSystemCodePage(trip.bytes), trip.readBack);
    std::string appended = "Lumora\\";
    platform::AppendInSystemCodePage(appended, trip.text);
    EXPECT_EQ(appended, "Lumora\\" + trip.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePage1250,
    ::testing::Values(RoundTrip{u"Svjetionik 0182", "Svjetionik 0182", u"Svjetionik 0182"},
                      RoundTrip{u"čćžšđ", "\xE8\xE6\x9E\x9A\xF0", u"čćžšđ"},
                      RoundTrip{u"ČĆŽŠĐ", "\xC8\xC6\x8E\x8A\xD0", u"ČĆŽŠĐ"},
                      RoundTrip{u"„Objava“ – 5 €", "\x84Objava\x93 \x96 5 \x80", u"„Objava“ – 5 €"},
                      // Outside the code page: lost, and never a look-alike ("ñ" is not "n", and a
                      // full-width solidus is no path separator).
                      RoundTrip{u"España", "Espa?a", u"Espa?a"},
                      RoundTrip{u"a\uFF0Fb\uFF3Cc", "a?b?c", u"a?b?c"},
                      RoundTrip{u"日本", "??", u"??"},
                      // A lone surrogate is one '?'; a pair is two code units the code page lacks.
                      RoundTrip{u"x\xD800y", "x?y", u"x?y"}, RoundTrip{u"\U0001F600", "??", u"??"},
                      RoundTrip{u"", "", u""}));

TEST(CodePage1250Bytes, EveryDefinedByteReadsAsItsCharacter) {
    EXPECT_EQ(platform::FromSystemCodePage("\x8A\x9A\xE8\xF0\xA0"), u"Šščđ\u00A0");
}

}  // namespace
