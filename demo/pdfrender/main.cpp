// pdfrender: renders HTML pages into one PDF, each page starting on a new sheet, with Qt's text
// layout (QTextDocument) and PDF writer (QPdfWriter). The demo edition's PDFs are made with it,
// so that a revelation's PDF shows the same text as its page.
//   usage: pdfrender [--title TEXT] OUT.pdf PAGE.html...
//          pdfrender --each DIR PAGE.html...     one PDF per page: DIR/<page's base name>.pdf
// A PDF's title is TEXT, else its first page's <title>. Exit 0 on success, 1 when a page or
// an output cannot be read or written, 2 on a usage error.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "PageSource.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: pdfrender [--title TEXT] OUT.pdf PAGE.html...\n"
    "       pdfrender --each DIR PAGE.html...\n";

struct Request {
    QString title;
    QString output;  // the PDF, or with `each` the folder of the PDFs
    bool each = false;
    std::vector<QString> pages;
};

bool ParseArguments(const QStringList& args, Request& request) {
    qsizetype at = 1;
    if (at < args.size() && args[at] == QStringLiteral("--each")) {
        request.each = true;
        ++at;
    } else if (at < args.size() && args[at] == QStringLiteral("--title")) {
        if (at + 1 >= args.size()) {
            return false;
        }
        request.title = args[at + 1];
        at += 2;
    }
    if (args.size() - at < 2) {
        return false;
    }
    request.output = args[at++];
    for (; at < args.size(); ++at) {
        request.pages.push_back(args[at]);
    }
    return true;
}

// Lays the pages out one after the other in `document`, each from a new sheet on. The
// document's default style sheet is the first page's; each page is parsed with its own.
QString Compose(const std::vector<QString>& files, QTextDocument& document) {
    QString firstTitle;
    QTextCursor cursor(&document);
    bool first = true;
    for (const QString& file : files) {
        const pdfrender::PageSource source = pdfrender::ReadPageSource(file);
        QTextDocument page;
        page.setDefaultFont(document.defaultFont());
        page.setDefaultStyleSheet(source.styleSheet);
        page.setHtml(source.html);
        if (first) {
            firstTitle = source.title;
            document.setDefaultStyleSheet(source.styleSheet);
        } else {
            QTextBlockFormat breakBefore;
            breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(breakBefore);
        }
        cursor.insertFragment(QTextDocumentFragment(&page));
        first = false;
    }
    return firstTitle;
}

void Render(const std::vector<QString>& pages, const QString& title, const QString& output) {
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    const QString firstTitle = Compose(pages, document);
    QFile::remove(output);  // so that an earlier file is not taken for this one
    {
        QPdfWriter writer(output);
        // No margins of the writer's own: the document keeps a margin of 2 cm when it prints.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(title.isEmpty() ? firstTitle : title);
        writer.setCreator(QStringLiteral("pdfrender"));
        document.print(&writer);
    }
    // The writer reports no failure of its own: an output that cannot be opened stays absent.
    if (QFileInfo(output).size() <= 0) {
        throw std::runtime_error("cannot write " + output.toStdString());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A renderer needs no screen; fonts come from fontconfig all the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    Request request;
    if (!ParseArguments(QGuiApplication::arguments(), request)) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    try {
        if (request.each) {
            const QDir folder(request.output);
            for (const QString& page : request.pages) {
                Render({page}, {}, folder.filePath(QFileInfo(page).completeBaseName() + ".pdf"));
            }
        } else {
            Render(request.pages, request.title, request.output);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "pdfrender: %s\n", failure.what());
        return kExitFailure;
    }
    return 0;
}
