// Start-up order and the poll that shows the damaged-disc window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "WindowTestSupport.h"
#include "app/windows/TextDialog.h"
#include "app/windows/frmError.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmStatusDialog.h"

namespace tests {
namespace {

TEST(StartUp, ServicesThenTheThreeWindowsInOrderThenTheLoop) {
    ProgramDisc disc;
    TestProgram program(disc);
    // The services are ready before any window.
    ASSERT_EQ(program.run->Booklets().size(), 11u);
    // Index 10 is the last of the eleven booklets; the size assertion above keeps the access in
    // range.
    EXPECT_EQ(program.run->Booklets()[10].Number, "11");
    EXPECT_EQ(program.run->Booklets()[10].FileName, "11.pdf");
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Lumora Autorun Application"));

    std::vector<std::string> steps;
    bool verificationBeforeErrorWindow = false;
    // The callback is used again after Start returns, when Run reports "loop", so steps has to
    // outlive both calls.
    program.Start([&](std::string_view step) {
        steps.emplace_back(step);
        if (step == "frmError") {
            verificationBeforeErrorWindow = program.run->Verification() != nullptr;
        }
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"frmMain", "frmError", "frmStatusDialog"}));
    EXPECT_TRUE(verificationBeforeErrorWindow) << "the main window's creation starts it";
    EXPECT_FALSE(program.Main().isVisible()) << "shown when the loop starts";
    EXPECT_FALSE(program.Error().isVisible());
    EXPECT_TRUE(program.Status().isVisible());
    EXPECT_TRUE(program.Status().Hinweis().isEmpty()) << "no hand-over runs before the loop";

    bool mainShownInLoop = false;
    // A zero timer fires only once the loop is running, so it sees the main window as the loop
    // shows it. Its exit(0) is also what makes Run return, with the 0 expected below.
    QTimer::singleShot(0, [&] {
        mainShownInLoop = program.Main().isVisible();
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(program.windows->Run(), 0);
    EXPECT_EQ(steps.back(), "loop");
    EXPECT_TRUE(mainShownInLoop);
}

TEST(DamagedDiscPoll, ShowsTheWindowOnceWhenTheFlagWasSetBeforeTheLoop) {
    ProgramDisc disc;
    TestProgram program(disc);
    program.invalid = true;
    program.Start();
    EXPECT_FALSE(program.Error().isVisible()) << "the poll ticks only in a loop";
    // WaitUntil lets events run, which gives the poll its first chance to see the flag set before
    // Start.
    ASSERT_TRUE(WaitUntil([&] { return program.Error().isVisible(); }));
    const QTimer* timer1 = Child<QTimer>(program.Main(), "Timer1");
    ASSERT_NE(timer1, nullptr);
    // The poll has stopped itself after showing the window, which is why the flag, still set,
    // cannot bring it back.
    EXPECT_FALSE(timer1->isActive());
    EXPECT_EQ(timer1->interval(), 50);

    // Its close box hides it for good; the main window stays usable.
    program.Error().close();
    // Four poll intervals of 50 ms, long enough for a poll still running to show the window again.
    QTest::qWait(200);
    EXPECT_FALSE(program.Error().isVisible());
    Child<QAction>(program.Main(), "cmdOrderForm")->trigger();
    EXPECT_EQ(program.application.terminations, 1);
}

TEST(DamagedDiscPoll, ShowsTheWindowWhileAModalDialogIsOpen) {
    ProgramDisc disc;
    TestProgram program(disc);
    program.Start();
    program.ShowMain();
    // Two poll intervals with the flag clear, to show that the poll alone does not open the
    // window.
    QTest::qWait(100);
    EXPECT_FALSE(program.Error().isVisible());

    bool shownDuringDialog = false;
    // Has to be set up first, because ShowErrorText blocks until its dialog closes. The flag is
    // set only inside the dialog's loop, so the poll must tick there to notice it. The dialog is
    // closed even when the wait fails, so the test ends with a failed check and does not hang.
    WhenModal([&](QWidget* dialog) {
        program.invalid = true;
        shownDuringDialog = WaitUntil([&] { return program.Error().isVisible(); });
        dialog->close();
    });
    app::windows::ShowErrorText(u"Poruka");
    EXPECT_TRUE(shownDuringDialog);
}

}  // namespace
}  // namespace tests
