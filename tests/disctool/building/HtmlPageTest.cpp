// The page reader's size bound, at the bound and one byte past it, in memory and from a file.
// The bound is the test's own: a page of the real 512 MiB would be read and parsed whole.
#include "tools/disctool/building/HtmlPage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/TestFiles.h"

namespace {

TEST(HtmlPage, TheSizeBoundAdmitsItsLimitAndRefusesOneBytePast) {
    const std::string page = "<title>Prva</title><p>tekst</p>";
    const size_t bound = page.size();
    EXPECT_EQ(disctool::ParsePage(page, bound).title, u"Prva");
    EXPECT_THROW(disctool::ParsePage(page, bound - 1), std::runtime_error);

    const tests::TempFolder temp;
    tests::WriteFile(temp.Path() / "0001.html", page);
    EXPECT_EQ(disctool::ReadPage(temp.Path() / "0001.html", bound).title, u"Prva");
    try {
        disctool::ReadPage(temp.Path() / "0001.html", bound - 1);
        FAIL() << "a page one byte past the bound was read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), (temp.Path() / "0001.html").string() +
                                                 ": the page is larger than " +
                                                 std::to_string(bound - 1) + " bytes");
    }
}

}  // namespace
