// The system code page in and out: 1250 under the Croatian locale, and 65001 (UTF-8), which
// Windows 10 1903 and later run with under their "Unicode UTF-8" setting or a manifest's
// activeCodePage. Each code page's conversions are checked by name in every run; the program's
// own functions against the code page the process runs with: 1250 in windows_platform_test,
// UTF-8 in windows_utf8_test, whose manifest asks for it.
#include <windows.h>
#undef DeleteFile

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "platform/CodePage.h"
#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"
#include "platform/WideText.h"

namespace {
namespace fs = std::filesystem;

struct RoundTrip {
    unsigned codePage;
    std::u16string text;
    std::string bytes;        // in the code page
    std::u16string readBack;  // the bytes read as text again
};

// Outside the code page a character is lost, never a look-alike ("ñ" is not "n", and a
// full-width solidus is no path separator). A lone surrogate is one '?'.
const RoundTrip kTrips[] = {
    {1250, u"Svjetionik 0182", "Svjetionik 0182", u"Svjetionik 0182"},
    {1250, u"čćžšđ", "\xE8\xE6\x9E\x9A\xF0", u"čćžšđ"},
    {1250, u"ČĆŽŠĐ", "\xC8\xC6\x8E\x8A\xD0", u"ČĆŽŠĐ"},
    {1250, u"„Objava“ – 5 €", "\x84Objava\x93 \x96 5 \x80", u"„Objava“ – 5 €"},
    {1250, u"España", "Espa?a", u"Espa?a"},
    {1250, u"a\uFF0Fb\uFF3Cc", "a?b?c", u"a?b?c"},
    {1250, u"日本", "??", u"??"},
    {1250, u"x\xD800y", "x?y", u"x?y"},
    {1250, u"\U0001F600", "??", u"??"},  // a pair is two code units the code page lacks
    {1250, u"", "", u""},
    // UTF-8 holds every character: nothing is lost but a lone surrogate.
    {65001, u"Svjetionik 0182", "Svjetionik 0182", u"Svjetionik 0182"},
    {65001, u"čćžšđ ČĆŽŠĐ",
     "\xC4\x8D\xC4\x87\xC5\xBE\xC5\xA1\xC4\x91 \xC4\x8C\xC4\x86\xC5\xBD\xC5\xA0\xC4\x90",
     u"čćžšđ ČĆŽŠĐ"},
    {65001, u"„Objava“ – 5 €", "\xE2\x80\x9EObjava\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC",
     u"„Objava“ – 5 €"},
    {65001, u"España 日本",
     "Espa\xC3\xB1"
     "a \xE6\x97\xA5\xE6\x9C\xAC",
     u"España 日本"},
    {65001, u"a\uFF0Fb",
     "a\xEF\xBC\x8F"
     "b",
     u"a\uFF0Fb"},
    {65001, u"\U0001F600", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {65001, u"x\xD800y\xDC00z\xDC00\xD800", "x?y?z??", u"x?y?z??"},
    {65001, u"", "", u""},
};

std::wstring Wide(std::u16string_view text) {
    return {text.begin(), text.end()};
}
std::u16string Utf16(std::wstring_view text) {
    return {text.begin(), text.end()};
}

class CodePageByName : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageByName, ConvertsBothWays) {
    const RoundTrip& trip = GetParam();
    EXPECT_EQ(platform::detail::CodePageFromWide(Wide(trip.text), trip.codePage), trip.bytes);
    EXPECT_EQ(Utf16(platform::detail::WideFromCodePage(trip.bytes, trip.codePage)), trip.readBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageByName, ::testing::ValuesIn(kTrips));

TEST(CodePageByName, BytesThatAreNoUtf8ReadAsReplacementCharacters) {
    const std::u16string read =
        Utf16(platform::detail::WideFromCodePage("a\xFF"
                                                 "b",
                                                 CP_UTF8));
    EXPECT_EQ(read, u"a\uFFFDb");
}

class SystemCodePage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetACP() == 1250u || GetACP() == CP_UTF8)
            << "the tests run under the Croatian locale (hr_HR, 1250), or with UTF-8 from their "
               "manifest; the code page is "
            << GetACP();
    }

    static std::vector<RoundTrip> Trips() {
        std::vector<RoundTrip> trips;
        for (const RoundTrip& trip : kTrips) {
            if (trip.codePage == GetACP()) {
                trips.push_back(trip);
            }
        }
        return trips;
    }

    // A name in the code page the process runs with.
    static std::string Named(std::u16string_view text) { return platform::ToSystemCodePage(text); }
};

TEST_F(SystemCodePage, TheProgramsConversionsAreTheCodePages) {
    for (const RoundTrip& trip : Trips()) {
        SCOPED_TRACE(testing::PrintToString(trip.bytes));
        EXPECT_EQ(platform::ToSystemCodePage(trip.text), trip.bytes);
        EXPECT_EQ(platform::FromSystemCodePage(trip.bytes), trip.readBack);
        std::string appended = "Lumora\\";
        platform::AppendInSystemCodePage(appended, trip.text);
        EXPECT_EQ(appended, "Lumora\\" + trip.bytes);
    }
}

// Paths and listed names with Croatian letters: found, listed and read in the code page.
TEST_F(SystemCodePage, NamesWithCroatianLettersAreFoundListedAndRead) {
    const tests::TempFolder temp;
    const fs::path disc = temp.Path() / L"Knjižnica";
    tests::WriteFile(disc / L"Tematske knjižice" / L"Đurđa.pdf", "booklet");
    const platform::DiscFileSystem files(disc);
    const std::string folder = Named(u"Tematske knjižice");
    const std::string booklet = folder + "\\" + Named(u"Đurđa.pdf");
    EXPECT_FALSE(Named(u"Đurđa").empty());
    EXPECT_TRUE(files.FolderExists(folder));
    ASSERT_EQ(files.ListFolder(folder).size(), 1u);
    EXPECT_EQ(files.ListFolder(folder)[0].name, Named(u"Đurđa.pdf"));
    const platform::DiscFile file = platform::OpenDiscFile(files, booklet);
    EXPECT_EQ(file.Size(), 7);
    EXPECT_EQ(platform::ProgramPath(disc), platform::ToSystemCodePage(Utf16(disc.wstring())));
    EXPECT_EQ(platform::NativePath(platform::ProgramPath(disc)), disc);
}

}  // namespace
