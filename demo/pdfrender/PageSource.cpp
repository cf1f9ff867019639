/*
 * Picks a page apart with regular expressions instead of an HTML parser. ReadPageSource loads the
 * markup and rewrites its src values first, then searches the rewritten text for the style sheet
 * and the title. Both file reads go through ReadWhole and so fail with the same kind of exception,
 * and both kinds of reference are resolved by Absolute against the page's own folder.
 */
#include "PageSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>
#include <stdexcept>

namespace pdfrender {
namespace {

QByteArray ReadWhole(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + file.toStdString() + ": " +
                                 in.errorString().toStdString());
    }
    return in.readAll();
}

QString Absolute(const QDir& base, const QString& reference) {
    const QUrl url(reference);
    if (!url.isRelative()) {
        return reference;
    }
    return QUrl::fromLocalFile(QDir::cleanPath(base.absoluteFilePath(url.path()))).toString();
}

}  // namespace

PageSource ReadPageSource(const QString& file) {
    PageSource page;
    page.html = QString::fromUtf8(ReadWhole(file));
    const QDir base = QFileInfo(file).absoluteDir();

    static const QRegularExpression source(QStringLiteral(R"re(\bsrc="([^"]*)")re"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString resolved;
    qsizetype done = 0;
    for (auto it = source.globalMatch(page.html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text between the previous value and this one; only the quoted value is
        // replaced.
        resolved += page.html.mid(done, match.capturedStart(1) - done);
        resolved += Absolute(base, match.captured(1));
        done = match.capturedEnd(1);
    }
    resolved += page.html.mid(done);
    page.html = resolved;

    static const QRegularExpression styleLink(
        QStringLiteral(R"re(<link\b[^>]*\bhref="([^"]+\.css)")re"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch link = styleLink.match(page.html); link.hasMatch()) {
        const QString sheet = QUrl(Absolute(base, link.captured(1))).toLocalFile();
        page.styleSheet = QString::fromUtf8(ReadWhole(sheet));
    }

    static const QRegularExpression title(
        QStringLiteral(R"re(<title>(.*?)</title>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = title.match(page.html); match.hasMatch()) {
        // Parsing the title as HTML decodes its entities, so "A &amp; B" becomes "A & B".
        page.title = QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
    }
    return page;
}

}  // namespace pdfrender
