// The windows at the device-pixel ratio the test run gives (1, or 2 with QT_SCALE_FACTOR=2):
// the pictures come from their drawings at that ratio, no text is cut off, and the geometry in
// the windows' own pixels is the forms' (the layout tests check it, in both runs).
#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <iostream>

#include "TextFit.h"
#include "WindowTestSupport.h"
#include "app/windows/TextDialog.h"
#include "app/windows/frmError.h"
#include "app/windows/frmErrorDialogUnicode.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmStatusDialog.h"
#include "app/windows/look/Appearance.h"
#include "texts/UiTexts.h"

namespace tests {
namespace {

// The ratio the pictures are drawn for: 2 on any screen above 1.
qreal PictureRatio() {
    return qApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
}

testing::AssertionResult DrawnForTheScreen(const QPixmap& picture, QSize size) {
    const qreal ratio = PictureRatio();
    if (picture.devicePixelRatio() != ratio) {
        return testing::AssertionFailure() << "drawn for ratio " << picture.devicePixelRatio();
    }
    if (picture.size() != size * ratio) {
        return testing::AssertionFailure()
               << picture.width() << " x " << picture.height() << " pixels";
    }
    return testing::AssertionSuccess();
}

class HighDpiTest : public ::testing::Test {
protected:
    HighDpiTest() : program(disc) {
        program.Start();
        program.ShowMain();
    }
    ProgramDisc disc{DiscOptions{.setupExe = true, .readerInstaller = true}};
    TestProgram program;
};

TEST_F(HighDpiTest, PicturesComeFromTheirDrawingsAtTheScreensRatio) {
    EXPECT_TRUE(
        DrawnForTheScreen(Child<QLabel>(program.Main(), "Image1")->pixmap(), QSize(353, 417)));
    EXPECT_TRUE(
        DrawnForTheScreen(Child<QLabel>(program.Error(), "Image1")->pixmap(), QSize(241, 297)));
    // The command images and the window icon hold both sizes; a painter takes its own.
    for (const QIcon& icon : {app::windows::CommandImage(2), app::windows::ApplicationIcon(),
                              app::windows::PictureIcon(QStringLiteral("CloseWindow"))}) {
        const QPixmap shown = icon.pixmap(QSize(16, 16), PictureRatio());
        EXPECT_EQ(shown.size(), QSize(16, 16) * PictureRatio());
        EXPECT_EQ(icon.availableSizes().size(), 2);
    }
    std::cout << "device-pixel ratio " << qApp->devicePixelRatio() << "\n";
}

TEST_F(HighDpiTest, NoTextIsCutOff) {
    program.Error().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.Error()));
    program.Status().ShowStatus(texts::Texts().txtStatusReadInfo, 40);
    for (QWidget* window :
         {static_cast<QWidget*>(&program.Main()), static_cast<QWidget*>(&program.Error()),
          static_cast<QWidget*>(&program.Status())}) {
        EXPECT_EQ(ClippedTexts(*window), std::vector<std::string>{})
            << window->objectName().toStdString();
    }
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(ClippedTexts(*modal), std::vector<std::string>{});
        SaveScreenshot(*modal, "frmErrorDialogUnicode-load-error");
        modal->close();
    });
    app::windows::ShowErrorText(texts::Texts().txtQueryUnusable);
    SaveScreenshot(program.Main(), "frmMain-keyboard");
}

}  // namespace
}  // namespace tests
