// The demo edition's PDFs, as pdfrender made them from the pages: each shows its page's text,
// the volume and the booklets hold their revelations in order, and a page that cannot be read
// stops the renderer.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "DemoDisc.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using tests::DemoSource;
using tests::ErrorOutput;

// The "-" makes pdftotext write to standard output, where Run picks it up. A failed run is
// recorded as a test failure but does not stop the caller, which goes on with whatever text came
// back.
std::string PdfText(const fs::path& pdf) {
    const tests::CommandResult text =
        tests::Run({"pdftotext", "-q", pdf.string(), "-"}, ErrorOutput::Collected);
    EXPECT_EQ(text.exitCode, 0) << pdf;
    return text.out;
}

// Finds the line that starts with the field's name and returns the rest of it, so "Pages:   31"
// gives "31". The name goes into the pattern unescaped, so it must hold no regex characters. A
// field that is not found gives an empty string; the exit code is not checked here.
std::string PdfInfo(const fs::path& pdf, const std::string& field) {
    const tests::CommandResult info = tests::Run({"pdfinfo", pdf.string()}, ErrorOutput::Collected);
    const std::regex line("(^|\n)" + field + ":\\s*([^\n]*)");
    std::smatch match;
    return std::regex_search(info.out, match, line) ? match[2].str() : std::string();
}

// The revelation numbers shown in a PDF's text ("Objava 0012"), in the order they stand.
std::vector<std::string> NumbersShown(const std::string& text) {
    std::vector<std::string> numbers;
    // Numbers stay strings, which keeps leading zeros and an "a" or "b" suffix for the
    // comparisons.
    const std::regex heading("Objava ([0-9]{4}[ab]?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), heading);
         it != std::sregex_iterator(); ++it) {
        numbers.push_back((*it)[1].str());
    }
    return numbers;
}

TEST(DemoPdfs, EachRevelationShowsItsNumberAndItsPagesTitle) {
    const std::regex titleElement("<title>([^<]*)</title>");
    for (const std::string& number : tests::RevelationNumbers()) {
        const fs::path pdf = DemoSource() / "Revelations" / (number + ".pdf");
        const std::string page = tests::ReadFile(DemoSource() / "Lumora" / "HTML" /
                                                 number.substr(0, 1) / (number + ".html"));
        // Stops here because an empty page would have no title element, and the title checks below
        // would be skipped unnoticed.
        ASSERT_FALSE(page.empty()) << number;
        const std::string text = PdfText(pdf);
        // Comparing the whole list also catches a heading that is repeated or belongs to another
        // revelation.
        EXPECT_EQ(NumbersShown(text), std::vector<std::string>{number});
        EXPECT_EQ(PdfInfo(pdf, "Pages"), "1") << number;
        std::smatch title;
        if (std::regex_search(page, title, titleElement)) {
            EXPECT_EQ(PdfInfo(pdf, "Title"), title[1].str()) << number;
            EXPECT_NE(text.find(title[1].str()), std::string::npos) << number;
        }
    }
}

TEST(DemoPdfs, TheVolumeAndTheBookletsHoldTheirRevelationsInOrder) {
    const fs::path volume = DemoSource() / "Lumora" / "All Proclamations.pdf";
    EXPECT_EQ(NumbersShown(PdfText(volume)), tests::RevelationNumbers());
    EXPECT_EQ(PdfInfo(volume, "Pages"), "31");  // a cover, then one sheet per revelation

    std::ifstream table(DemoSource() / "Lumora" / "HTML" / "themen.tab");
    std::string line;
    int booklet = 0;
    while (std::getline(table, line)) {
        ++booklet;
        // The numbers are the text after the last tab, separated by spaces. In a line without a
        // tab, rfind gives npos, and npos + 1 wraps to 0, so the whole line is read.
        std::istringstream fields(line.substr(line.rfind('\t') + 1));
        std::vector<std::string> listed;
        for (std::string number; fields >> number;) {
            listed.push_back(number);
        }
        // Booklets are named by their line in the table, counted from 1.
        const fs::path pdf =
            DemoSource() / "Lumora" / "Theme Booklets" / (std::to_string(booklet) + ".pdf");
        EXPECT_EQ(NumbersShown(PdfText(pdf)), listed) << pdf;
        // One page more than the numbers listed: three revelations make four pages.
        EXPECT_EQ(PdfInfo(pdf, "Pages"), std::to_string(listed.size() + 1)) << pdf;
    }
    // Without this count, a table that is missing or empty would pass, since the loop would never
    // run.
    EXPECT_EQ(booklet, 11);
}

TEST(PdfRender, APageThatCannotBeReadStopsItWithoutAnOutput) {
    tests::TempFolder folder;
    // Only the path is made; the file is never written.
    const fs::path missing = folder / "0999.html";
    const fs::path out = folder / "out.pdf";
    const tests::CommandResult rendered =
        tests::Run({PDFRENDER_BINARY, out.string(), missing.string()}, ErrorOutput::Collected);
    EXPECT_EQ(rendered.exitCode, 1);
    EXPECT_NE(rendered.out.find(missing.string()), std::string::npos) << rendered.out;
    EXPECT_FALSE(fs::exists(out));

    // Exit code 2 marks a wrong call, as distinct from 1 for an unreadable page.
    EXPECT_EQ(tests::Run({PDFRENDER_BINARY, out.string()}, ErrorOutput::Collected).exitCode,
              2);  // no page
}

}  // namespace
