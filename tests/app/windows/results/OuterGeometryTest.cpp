// The result windows' outer geometry on a desktop whose window manager draws frames: the theme
// window's outer size is its form's once the frame is known, and both windows stand centred by
// their outer size with their client areas as the forms give them. Under the offscreen platform
// there is no frame and the outer size is the client size; the end-to-end run (e2e.frames)
// runs these tests in the X session with openbox.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <iostream>
#include <sstream>
#include <string>

#include "ResultWindowFixture.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"

namespace {

using app::windows::TfrmSuchThemen;
using app::windows::TfrmSuchVolltext;

QSize Outer(const QWidget& window) {
    return window.size().grownBy(window.windowHandle()->frameMargins());
}

bool CentredIn(const QWidget& window, const QRect& area) {
    const QMargins frame = window.windowHandle()->frameMargins();
    const QPoint corner = window.geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QSize outer = Outer(window);
    const QPoint expected = area.topLeft() + QPoint((area.width() - outer.width()) / 2,
                                                    (area.height() - outer.height()) / 2);
    return (corner - expected).manhattanLength() <= 1;
}

// Where the window stands, for a failure's message.
std::string Placement(const QWidget& window, const QRect& area) {
    const QMargins frame = window.windowHandle()->frameMargins();
    const QRect client = window.geometry();
    const QRect native = window.windowHandle()->geometry();
    std::ostringstream text;
    text << "client " << client.x() << "," << client.y() << " " << client.width() << "x"
         << client.height() << ", native " << native.x() << "," << native.y() << ", frame "
         << frame.left() << "/" << frame.top() << "/" << frame.right() << "/" << frame.bottom()
         << ", area " << area.width() << "x" << area.height();
    return text.str();
}

// The client area as the window shows it, for a look beside the form; "@2x" at a higher
// device-pixel ratio, so that the two runs keep their own pictures.
void SaveShot(QWidget& window, const QString& name) {
    QDir().mkpath(QStringLiteral(AUTORUN_SCREENSHOT_DIR));
    const QString ratio = window.devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
    const QString file = QStringLiteral(AUTORUN_SCREENSHOT_DIR "/") + name + ratio + ".png";
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
}

// The frame comes from the window manager some moments after the first show.
bool FrameKnown(const QWidget& window) {
    return QTest::qWaitFor([&] { return !window.windowHandle()->frameMargins().isNull(); }, 1000);
}

TEST(OuterGeometry, ThemeWindowIs696x410OutsideAndCentredOnTheDesktop) {
    tests::WindowFixture fixture;
    QWidget owner;
    const search::SearchOutcome outcome = search::RunThemeSearch(fixture.Data(), u"ljubav");
    TfrmSuchThemen window(&owner, fixture.Context());
    window.FillResults(outcome.themes);
    window.SetQueryText(u"ljubav");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const bool framed = FrameKnown(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Outer(window) == QSize(696, 410); }, 3000))
        << Outer(window).width() << " x " << Outer(window).height();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return CentredIn(window, window.screen()->virtualGeometry()); }, 3000))
        << Placement(window, window.screen()->virtualGeometry());
    std::cout << (framed ? "with" : "without") << " a frame: client " << window.width() << " x "
              << window.height() << "\n";
    SaveShot(window, "theme-results-" + QGuiApplication::platformName());
}

TEST(OuterGeometry, FulltextWindowKeeps339x453InsideAndIsCentredOnTheScreen) {
    tests::WindowFixture fixture;
    QWidget owner;
    const search::SearchOutcome outcome = search::RunFulltextSearch(fixture.Data(), u"gospod");
    TfrmSuchVolltext window(&owner, fixture.Context());
    window.SetQueryText(u"gospod");
    window.FillResults(outcome.lines);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FrameKnown(window);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return CentredIn(window, window.screen()->geometry()); }, 3000))
        << Placement(window, window.screen()->geometry());
    EXPECT_EQ(window.size(), QSize(339, 453));
    SaveShot(window, "fulltext-results-" + QGuiApplication::platformName());
}

}  // namespace
