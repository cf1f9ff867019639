// The verification thread with the windows: its progress handed over to the interface thread,
// the damaged-disc window on an altered disc, and the stop at shutdown.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <iostream>
#include <thread>

#include "WindowTestSupport.h"
#include "app/windows/frmError.h"
#include "app/windows/frmStatusDialog.h"

namespace tests {
namespace {

using namespace std::chrono_literals;

struct Shown {
    QString text;
    int progress;
    int meter;
};

// Shuts the run down and returns how long the stop took; the verification has been stopped.
qint64 TimedShutdown(TestProgram& program) {
    QElapsedTimer clock;
    clock.start();
    program.run->Shutdown();
    const qint64 took = clock.elapsed();
    std::cout << "the stop took " << took << " ms\n";
    EXPECT_EQ(program.run->Verification()->Outcome(), verify::VerificationOutcome::Stopped);
    return took;
}

// Shows the main window; the verification finds the disc damaged: the damaged-disc window
// comes up and the progress window goes.
void ExpectTheDamagedDiscWindow(TestProgram& program) {
    program.ShowMain();
    ASSERT_TRUE(WaitUntil([&] { return program.Error().isVisible(); }));
    EXPECT_TRUE(program.invalid.load());
    EXPECT_TRUE(WaitUntil([&] { return !program.Status().isVisible(); }));
}

TEST(VerificationWindows, ProgressIsShownThenTheWindowHidden) {
    ProgramDisc disc;
    TestProgram program(disc);
    program.Start();
    std::vector<Shown> shown;
    QObject::connect(&program.Status(), &app::windows::TfrmStatusDialog::StatusShown,
                     [&](const QString& text, int progress, int meter) {
                         shown.push_back({text, progress, meter});
                     });
    program.ShowMain();
    ASSERT_TRUE(WaitUntil([&] { return !program.Status().isVisible(); }));
    ASSERT_EQ(shown.size(), 53u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Dešifriraj kontrolne podatke..."));
    EXPECT_EQ(shown[1].text, QStringLiteral("Čitaj informacije datoteka..."));
    EXPECT_EQ(shown[2].text, QStringLiteral("Provjeri instalaciju..."));
    std::vector<int> progress, meter;
    for (const Shown& s : shown) {
        progress.push_back(s.progress);
        meter.push_back(s.meter);
    }
    std::vector<int> expected = {5, 50, 55};
    for (int p = 56; p <= 105; ++p) {
        expected.push_back(p);
    }
    EXPECT_EQ(progress, expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(meter[i], std::min(expected[i], 100)) << expected[i];
    }
    EXPECT_EQ(program.Status().Fortschritt(), 100);
    EXPECT_FALSE(program.invalid.load());
    QTest::qWait(150);
    EXPECT_FALSE(program.Error().isVisible());
}

TEST(VerificationWindows, AnAlteredDiscShowsTheDamagedDiscWindow) {
    ProgramDisc disc;
    disc.Write("Docs\\OrderForm.HR.pdf", "altered\n");
    TestProgram program(disc);
    program.Start();
    ExpectTheDamagedDiscWindow(program);
}

TEST(VerificationWindows, StopAtShutdownDropsAPendingHandOver) {
    ProgramDisc disc;
    TestProgram program(disc);
    program.Start();
    // No loop runs: the thread's first hand-over waits for one.
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(TimedShutdown(program), 500);
    QTest::qWait(50);
    EXPECT_TRUE(program.Status().Hinweis().isEmpty()) << "the dropped call never ran";
}

TEST(VerificationWindows, StopAtShutdownEndsInTheMiddleOfALargeFile) {
    ProgramDisc disc;
    // Sealed small, then made large (sparse): its digest takes many seconds.
    std::filesystem::resize_file(disc.Native("Lumora\\All Proclamations.pdf"), 64ll << 30);
    TestProgram program(disc);
    program.Start();
    program.ShowMain();
    ASSERT_TRUE(WaitUntil([&] { return program.Status().Fortschritt() == 55; }));
    QTest::qWait(300);
    EXPECT_LT(TimedShutdown(program), 500);
    EXPECT_FALSE(program.invalid.load());
}

// The verification's first read waits for the main window to be on the screen; the user sees
// the same windows as before.
TEST(VerificationWindows, TheProgressWindowShowsFromTheStartWhileTheFirstReadWaits) {
    ProgramDisc disc;
    TestProgram program(disc);
    program.Start();
    QTest::qWait(300);
    EXPECT_TRUE(program.Status().isVisible());
    EXPECT_TRUE(program.Status().Hinweis().isEmpty()) << "no read yet, so nothing to show";
    EXPECT_TRUE(program.diagnostics->Events().empty());

    program.ShowMain();
    // Well within the hold's bound: the main window's first painting let it go.
    EXPECT_TRUE(WaitUntil([&] { return !program.Status().Hinweis().isEmpty(); },
                          app::ProgramRun::kFirstReadHoldLimit / 2));
    ASSERT_TRUE(WaitUntil([&] { return !program.Status().isVisible(); }));
    EXPECT_EQ(program.Status().Fortschritt(), 100);
    EXPECT_FALSE(program.invalid.load());
}

TEST(VerificationWindows, ADiscWithoutItsControlFileStillShowsTheDamagedDiscWindow) {
    ProgramDisc disc;
    std::filesystem::remove(disc.Native("registry.sig"));
    TestProgram program(disc);
    program.Start();
    QTest::qWait(200);
    EXPECT_FALSE(program.invalid.load()) << "not read before the main window shows";
    ExpectTheDamagedDiscWindow(program);
}

TEST(VerificationWindows, ShutdownBeforeTheMainWindowIsShownEndsAtOnce) {
    ProgramDisc disc;
    TestProgram program(disc);
    program.Start();
    QTest::qWait(300);  // the loop runs; the thread waits for its first read
    EXPECT_LT(TimedShutdown(program), 500);
    EXPECT_TRUE(program.diagnostics->Events().empty());
    EXPECT_FALSE(program.invalid.load());
}

}  // namespace
}  // namespace tests
