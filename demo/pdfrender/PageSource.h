// One HTML page read for rendering: its markup, the style sheet it links and its title.
#pragma once

#include <QString>

namespace pdfrender {

struct PageSource {
    // The markup, with every relative src="..." made an absolute file URL: the pages of one
    // PDF come from different folders, and the document resolves its images against one base.
    QString html;
    // The text of the first style sheet that the page links (<link ... href="X.css">), empty
    // when it links none.
    QString styleSheet;
    // The text of the <title> element, white space collapsed; empty when there is none.
    QString title;
};

// Reads a UTF-8 page. Throws std::runtime_error naming the file when it or its linked style
// sheet cannot be read.
PageSource ReadPageSource(const QString& file);

}  // namespace pdfrender
