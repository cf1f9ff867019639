/*
 * Fills a fresh content folder with small generated files for the disctool tests. The constructor
 * writes the fixed list first, then the booklets, the theme table, the pages and the stop words.
 * Tests may add pages or put further files under the root before they build.
 */
#include "tests/disctool/ContentSource.h"

namespace tests {

const std::vector<std::string>& ContentImportantFiles() {
    static const std::vector<std::string> files = {
        "Docs/untranslated",
        "Docs/Introduction.pdf",
        "Docs/OrderForm.HR.pdf",
        "Docs/index.html",
        "Docs/Images/rv_top01.gif",
        "Docs/Images/rv_top02.gif",
        "Lumora/HTML/themes_overview.html",
        "Lumora/All Proclamations.pdf",
        "Lumora/HTML/IMAGES/bottomleft.gif",
        "Lumora/HTML/IMAGES/bottommiddle.gif",
        "Lumora/HTML/IMAGES/bottomright.gif",
        "Lumora/HTML/IMAGES/spacer.gif",
        "Lumora/HTML/IMAGES/topleft.gif",
        "Lumora/HTML/IMAGES/topmiddle.gif",
        "Lumora/HTML/IMAGES/topright.gif",
        "Lumora/HTML/default.css",
    };
    return files;
}

ContentSource::ContentSource() {
    for (const std::string& path : ContentImportantFiles()) {
        Write(path, path.ends_with(".pdf") ? OnePagePdf(path) : "content of " + path);
    }
    for (int k = 1; k <= 11; ++k) {
        const std::string booklet = "Lumora/Theme Booklets/" + std::to_string(k) + ".pdf";
        Write(booklet, OnePagePdf(booklet));
    }
    // The row refers to pages 0001 and 0002, added just below; change them together.
    Write("Lumora/HTML/themen.tab", "1\tLjubav\t0001 0002\t\n");
    AddRevelation("0001", "Prva objava", "<p>Ljubav i mir svima.</p>");
    AddRevelation("0002", "Druga objava", "<p>Ljubav, vjera i nada.</p>");
    AddRevelation("0002a", "", "<p>Nada bez naslova.</p>");
    // A hex escape runs on through following hex digits; it ends here because "u" and "i" are
    // none.
    AddRevelation("1001", "Tisu\xc4\x87u prva", "<p>\xc5\xbdivot i mir.</p>");
    Write("stopwords.txt", "bez\n");
}

void ContentSource::AddRevelation(const std::string& number, std::string_view title,
                                  std::string_view body) {
    Page(number, title, body);
    Write("Revelations/" + number + ".pdf", OnePagePdf("Objava " + number));
    // Appended without sorting or a duplicate check, so callers must add numbers in ascending
    // order, as in 0002, 0002a, 1001, for Numbers() to stay ordered.
    numbers_.push_back(number);
}

}  // namespace tests
