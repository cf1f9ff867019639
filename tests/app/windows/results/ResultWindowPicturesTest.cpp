// Renders both result windows into PNG files in the build's screenshots folder, to be looked at
// beside their forms; checks that each picture has the window's size and is not blank.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <QLabel>
#include "ResultWindowFixture.h"
#include "tests/app/windows/TextFit.h"

#include "app/windows/results/ResultWindows.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"
#include "texts/FoldedSearchTexts.h"
#include "texts/UiTexts.h"

namespace {

// The number of distinct colours, up to a limit: a blank picture has one.
int Colours(const QImage& image) {
    QList<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < 8; y += 3) {
        for (int x = 0; x < image.width() && seen.size() < 8; x += 3) {
            if (!seen.contains(image.pixel(x, y))) {
                seen.push_back(image.pixel(x, y));
            }
        }
    }
    return static_cast<int>(seen.size());
}

void Save(QWidget* window, const QString& name) {
    QTest::qWait(20);
    const QImage picture = window->grab().toImage();
    // In the window's own pixels; the picture holds them at the screen's device-pixel ratio.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), window->size());
    EXPECT_EQ(picture.size(), window->size() * window->devicePixelRatio());
    EXPECT_GT(Colours(picture), 3);
    EXPECT_EQ(tests::ClippedTexts(*window), std::vector<std::string>{}) << name.toStdString();
    const QString folder = QStringLiteral(AUTORUN_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString ratio = window->devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
    EXPECT_TRUE(picture.save(folder + "/" + name + ratio + ".png"));
}

TEST(ResultWindowPictures, BothWindowsRenderTheirForms) {
    tests::WindowFixture fixture;
    QWidget owner;

    const search::SearchOutcome found = search::RunFulltextSearch(fixture.Data(), u"gospod");
    app::windows::TfrmSuchVolltext fulltext(&owner, fixture.Context());
    fulltext.SetQueryText(u"gospod");
    fulltext.FillResults(found.lines);
    fulltext.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fulltext));
    tests::ClickLine(fulltext.BegriffBox(), 2);
    Save(&fulltext, "fulltext-results");

    const search::SearchOutcome themes = search::RunThemeSearch(fixture.Data(), u"ljubav");
    app::windows::TfrmSuchThemen theme(&owner, fixture.Context());
    theme.FillResults(themes.themes);
    theme.SetQueryText(u"ljubav");
    theme.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&theme));
    tests::ClickLine(theme.BegriffBox(), 0);
    tests::ClickLine(theme.X(), 1);
    Save(&theme, "theme-results");
}

// A query typed without its diacritics: each window, as the command shows it, tells what was
// searched in place of the query, in full (not clipped), also to a screen reader.
TEST(ResultWindowPictures, TheNoticeOfAFoldedSearchSaysWhatWasSearched) {
    tests::WindowFixture fixture;
    QWidget owner;
    const auto expectNotice = [](QWidget* window, std::u16string_view text) {
        const QString notice =
            QString::fromStdU16String(texts::FormatText(text, u"bozja", u"božja"));
        EXPECT_EQ(window->findChild<QLabel*>("txtNotify")->text(), notice);
        EXPECT_EQ(window->findChild<QWidget*>("BegriffBox")->accessibleDescription(), notice);
    };

    const search::SearchOutcome found = search::RunFulltextSearch(fixture.Data(), u"bozja");
    ASSERT_EQ(found.foldedSearch, u"božja");
    bool shown = false;
    tests::WhenModalShown([&](QWidget* window) {
        shown = true;
        expectNotice(window, texts::txtFoldedFulltextResult);
        EXPECT_EQ(qobject_cast<app::windows::TfrmSuchVolltext*>(window)->QueryText(), u"bozja");
        Save(window, "fulltext-results-folded");
        window->close();
    });
    app::windows::ShowFulltextResults(&owner, u"bozja", found, fixture.Context());
    EXPECT_TRUE(shown);

    const search::SearchOutcome themes = search::RunThemeSearch(fixture.Data(), u"bozja");
    ASSERT_EQ(themes.lines, std::vector<std::u16string>{u"LJUBAV BOŽJA"});
    shown = false;
    tests::WhenModalShown([&](QWidget* window) {
        shown = true;
        expectNotice(window, texts::txtFoldedThemesResult);
        Save(window, "theme-results-folded");
        window->close();
    });
    app::windows::ShowThemeResults(&owner, u"bozja", themes, fixture.Context());
    EXPECT_TRUE(shown);
}

}  // namespace
