// Text from the disc (titles in rvt.od and themen.tab, booklet titles) and typed queries that
// carry markup, bidirectional overrides, an accelerator's "&" or 100,000 characters: shown as
// the plain text they are, in windows whose controls keep their places. Each case runs in a
// child process under a time and memory bound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

#include "ResultWindowFixture.h"
#include "app/core/BookletTable.h"
#include "app/windows/frmMain.h"
#include "app/windows/look/QtText.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "common/BoundedRun.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"
#include "texts/UiTexts.h"

namespace {

using namespace std::chrono_literals;
using app::windows::TfrmSuchThemen;
using app::windows::TfrmSuchVolltext;
using tests::Q;

constexpr int64_t kMiB = 1024 * 1024;
const tests::Bounds kBounds{20s, 1024 * kMiB};

struct Hostile {
    const char* name;
    std::u16string text;
};

std::vector<Hostile> HostileTexts() {
    return {
        {"markup", u"<b>LJUBAV</b> <a href=\"x\">veza</a> <img src=\"x\"> &amp; <br>kraj"},
        {"bidi override", u"\u202ELJUBAV \u202Dnaopako\u202B i \u2067dalje"},
        {"accelerator", u"Tom & Jerry && &LJUBAV"},
        {"100,000 characters",
         std::u16string(50000, u'Ž') + u" LJUBAV " + std::u16string(100000 - 50000 - 8, u'ž')},
    };
}

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// Every control's place in the window, by name.
std::map<QString, QRect> Places(QWidget& window) {
    std::map<QString, QRect> places;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        places[child->objectName()] = child->geometry();
    }
    return places;
}

// "hostile-FulltextResultWindow-markup.png", from the running test's name; "@2x" before the
// extension at a higher device-pixel ratio, so that the two runs keep their own pictures.
QString ShotName(const QWidget& window) {
    QString name = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString ratio = window.devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
    return QStringLiteral("hostile-") + name + ratio + QStringLiteral(".png");
}

// What differs from the form: controls moved or resized, labels that read markup, a window
// that grew, a paint that took too long.
std::string Check(QWidget& window, const std::map<QString, QRect>& before, QSize size) {
    std::ostringstream faults;
    QElapsedTimer clock;
    clock.start();
    const QImage shot = window.grab().toImage();
    // Kept for a look beside the form.
    QDir().mkpath(QStringLiteral(AUTORUN_SCREENSHOT_DIR));
    shot.save(QStringLiteral(AUTORUN_SCREENSHOT_DIR "/") + ShotName(window));
    if (clock.elapsed() > 2000) {
        faults << "painting took " << clock.elapsed() << " ms; ";
    }
    if (shot.isNull()) {
        faults << "nothing painted; ";
    }
    if (window.size() != size) {
        faults << "the window is " << window.width() << "x" << window.height() << "; ";
    }
    for (const auto& [name, place] : Places(window)) {
        const auto it = before.find(name);
        if (it != before.end() && it->second != place) {
            faults << name.toStdString() << " moved or grew; ";
        }
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->textFormat() != Qt::PlainText) {
            faults << label->objectName().toStdString() << " may read markup; ";
        }
    }
    return faults.str();
}

std::string Expect(bool holds, const std::string& what) {
    return holds ? "" : what + "; ";
}

// A title of rvt.od in the full-text result list, and the query in its notice.
std::string FulltextWindowShows(const std::u16string& text) {
    tests::WindowFixture fixture;
    fixture.Disc().SearchData({{u"LJUBAV", u"0003 0182"}}, {{u"0003", text}, {u"0182", u"O"}}, {});
    const search::SearchOutcome outcome = search::RunFulltextSearch(fixture.Data(), u"ljubav");
    if (outcome.kind != search::SearchOutcome::Kind::Results) {
        return "no results";
    }
    QWidget owner;
    TfrmSuchVolltext window(&owner, fixture.Context());
    const auto before = Places(window);
    const QSize size = window.size();
    window.SetQueryText(text);
    window.FillResults(outcome.lines);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return "not shown";
    }
    std::string faults = Check(window, before, size);
    faults += Expect(window.BegriffBox()->Line(0) == u"0003 " + text, "the line is not the title");
    const QString notice = window.findChild<QLabel*>("txtNotify")->text();
    faults += Expect(notice.contains(Q(text)), "the notice lacks the query as typed");
    return faults;
}

// A theme's title of themen.tab in the theme list, and a title of rvt.od in its revelations.
// The theme file's reader takes lines of up to 65,536 characters (longer ones are a load
// error), so title and description hold up to 30,000 of them each there.
std::string ThemeWindowShows(const std::u16string& text) {
    tests::WindowFixture fixture;
    const std::u16string inLine = text.substr(0, 30000);
    fixture.Disc()
        .SearchData({{u"LJUBAV", u"0003"}}, {{u"0003", text}}, {})
        .Themes("a1\t" + Utf8(inLine) + " LJUBAV\t" + Utf8(inLine) + "\t0003\n");
    const search::SearchOutcome outcome = search::RunThemeSearch(fixture.Data(), u"ljubav");
    if (outcome.kind != search::SearchOutcome::Kind::Results) {
        return "no results";
    }
    QWidget owner;
    TfrmSuchThemen window(&owner, fixture.Context());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return "not shown";
    }
    const auto before = Places(window);
    const QSize size = window.size();
    window.FillResults(outcome.themes);
    window.SetQueryText(text);
    window.BegriffBox()->SelectRow(0);  // the selection shows the theme
    std::string faults = Check(window, before, size);
    faults += Expect(window.BegriffBox()->Line(0) == inLine + u" LJUBAV", "the theme line");
    faults += Expect(window.X()->Line(0) == u"0003 " + text, "the revelation line");
    faults += Expect(window.findChild<QPlainTextEdit*>("Subtitle")->toPlainText() == Q(inLine),
                     "the description");
    return faults;
}

// A booklet's title in the booklet menu: "&" as itself, the menu on the screen.
std::string BookletMenuShows(const std::u16string& text) {
    QMenu menu;
    const app::singleBook booklet("3", text, "3.pdf");
    QAction* item = menu.addAction(app::windows::BookletItemCaption(booklet, menu.font()));
    menu.popup(QPoint(0, 0));
    if (!QTest::qWaitForWindowExposed(&menu)) {
        return "the menu did not open";
    }
    std::string faults;
    // The menu shows a caption with "&&" as one "&" and marks no accelerator.
    QString shown = item->text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    faults += Expect(!shown.contains(u'&'), "an accelerator mark");
    shown.replace(QChar(1), QChar(u'&'));
    // A menu item takes 8-bit text: what the code page lacks is lost as it is there.
    const QString whole = app::windows::CodePageText(u"3 " + text);
    faults += Expect(
        shown == whole || (shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1))),
        "the caption is not the title");
    faults += Expect(menu.width() <= 640, "the menu is " + std::to_string(menu.width()) + " wide");
    menu.close();
    return faults;
}

class HostileTextTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileTextTest, FulltextResultWindow) {
    const tests::BoundedResult result =
        tests::RunBounded(kBounds, [] { return FulltextWindowShows(GetParam().text); });
    EXPECT_TRUE(result.Passed()) << result;
}

TEST_P(HostileTextTest, ThemeResultWindow) {
    const tests::BoundedResult result =
        tests::RunBounded(kBounds, [] { return ThemeWindowShows(GetParam().text); });
    EXPECT_TRUE(result.Passed()) << result;
}

TEST_P(HostileTextTest, BookletMenu) {
    const tests::BoundedResult result =
        tests::RunBounded(kBounds, [] { return BookletMenuShows(GetParam().text); });
    EXPECT_TRUE(result.Passed()) << result;
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTextTest, ::testing::ValuesIn(HostileTexts()),
                         [](const ::testing::TestParamInfo<Hostile>& param) {
                             std::string name;
                             for (const char c : std::string(param.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Whether two pictures of text are the same, one perhaps a pixel or two lower: the controls can
// give the first line a fallback face's taller line.
bool SameUpToAShift(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return false;
    }
    const int rowBytes = static_cast<int>(a.bytesPerLine());
    for (int shift = -3; shift <= 3; ++shift) {
        bool same = true;
        for (int y = 3; y < a.height() - 3 && same; ++y) {
            same = std::memcmp(a.constScanLine(y), b.constScanLine(y + shift), rowBytes) == 0;
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// A query that opens a bidirectional override or isolate ends it within the notice: the rest
// of the notice reads as it does with the same letters and no controls.
TEST(HostileTextNotice, WhatTheQueryOpensEndsWithIt) {
    struct Case {
        std::u16string typed;
        std::u16string shown;  // between the quotation marks
    };
    const Case cases[] = {
        {u"\u202Egospod", u"\u2068\u202Egospod\u2069"},
        {u"\u2067go\u202Bsp\u2066od", u"\u2068\u2067go\u202Bsp\u2066od\u2069\u2069\u2069"},
        {u"\u2069\u202Egospod", u"\u2068\u202Egospod\u2069"},  // a close of nothing goes
        {u"gospod", u"gospod"},
    };
    tests::WindowFixture fixture;
    const auto rest = [&](const std::u16string& query) {
        TfrmSuchVolltext window(nullptr, fixture.Context());
        window.SetQueryText(query);
        auto* notice = window.findChild<QLabel*>("txtNotify");
        const QImage picture = notice->grab().toImage();
        // Below the first line, which holds the query.
        const int top = notice->fontMetrics().lineSpacing() + 2;
        return picture.copy(0, top * notice->devicePixelRatio(), picture.width(),
                            picture.height() - top * notice->devicePixelRatio());
    };
    const QImage plain = rest(u"gospod");
    for (const Case& c : cases) {
        TfrmSuchVolltext window(nullptr, fixture.Context());
        window.SetQueryText(c.typed);
        const QString notice = window.findChild<QLabel*>("txtNotify")->text();
        EXPECT_TRUE(notice.contains(Q(u"“" + c.shown + u"”"))) << notice.toStdString();
        EXPECT_EQ(window.QueryText(), c.typed) << "kept as typed";
        EXPECT_TRUE(SameUpToAShift(rest(c.typed), plain)) << "the rest of the notice is reordered";
    }
}

}  // namespace
