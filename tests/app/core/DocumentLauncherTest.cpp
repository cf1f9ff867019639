/*
 * Checks how a launcher splits a disc path into file and folder for the shell, and how the invalid
 * flag turns a request to open into an end of the program. The tests connect a launcher to a
 * recording shell and application, request documents and compare what was recorded. The flag is
 * consulted at the time of the request, so a test may change it between two calls.
 */
#include "app/core/DocumentLauncher.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/core/DiscInvalid.h"

namespace {

using tests::ShellCall;

struct LaunchCase {
    std::string discRoot, path;
    ShellCall expected;
};

TEST(DocumentLauncher, AsksTheShellForTheFileInItsFolder) {
    const LaunchCase cases[] = {
        {"D:\\", "Docs\\OrderForm.HR.pdf", {"open", "OrderForm.HR.pdf", "D:\\Docs\\"}},
        {"D:\\", "setup.exe", {"open", "setup.exe", "D:\\"}},
        {"C:\\media\\disc\\",
         "Lumora\\Theme Booklets\\3.pdf",
         {"open", "3.pdf", "C:\\media\\disc\\Lumora\\Theme Booklets\\"}},
        // A root given without its trailing backslash gets one.
        {"\\media\\disc", "Docs\\index.html", {"open", "index.html", "\\media\\disc\\Docs\\"}},
        // The Linux root in program form.
        {"\\", "setup.exe", {"open", "setup.exe", "\\"}},
    };
    for (const auto& c : cases) {
        // New recorders for each case, so that exactly one call is expected each time.
        tests::RecordingShell shell;
        tests::RecordingApplication application;
        std::atomic<bool> invalid{false};
        app::DocumentLauncher launcher(shell, application, c.discRoot, invalid);
        launcher.OpenDiscDocument(c.path);
        // Must be an ASSERT: without a recorded call, reading calls[0] below would be out of
        // range.
        ASSERT_EQ(shell.calls.size(), 1u) << c.path;
        EXPECT_EQ(shell.calls[0], c.expected) << c.discRoot << " + " << c.path;
        EXPECT_EQ(application.terminations, 0);
    }
}

TEST(DocumentLauncher, InvalidDiscEndsTheProgramForEveryDocument) {
    tests::RecordingShell shell;
    tests::RecordingApplication application;
    std::atomic<bool> invalid{true};
    app::DocumentLauncher launcher(shell, application, "D:\\", invalid);
    // A missing file and an empty path end the program as well, so the four requests give four
    // terminations and no shell call.
    const char* paths[] = {"Docs\\OrderForm.HR.pdf", "Docs\\does-not-exist.pdf", "setup.exe", ""};
    for (const char* path : paths) {
        launcher.OpenDiscDocument(path);
    }
    EXPECT_EQ(application.terminations, 4);
    EXPECT_TRUE(shell.calls.empty());

    // The damaged-disc window's own buttons still open their files.
    launcher.LaunchDiscFile("Docs\\OrderForm.HR.pdf");
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0], (ShellCall{"open", "OrderForm.HR.pdf", "D:\\Docs\\"}));
    // Still four, because LaunchDiscFile does not act on the flag.
    EXPECT_EQ(application.terminations, 4);
}

TEST(DocumentLauncher, SeesTheFlagSetAfterConstruction) {
    tests::RecordingShell shell;
    tests::RecordingApplication application;
    std::atomic<bool> invalid{false};
    app::DocumentLauncher launcher(shell, application, "D:\\", invalid);
    launcher.OpenDiscDocument("setup.exe");
    // The launcher keeps hold of this atomic rather than its first value, so only the second
    // request ends the program.
    invalid = true;
    launcher.OpenDiscDocument("setup.exe");
    EXPECT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(application.terminations, 1);
}

TEST(DocumentLauncher, WithoutAFlagOfItsOwnItWatchesTheProgramsFlag) {
    tests::RecordingShell shell;
    tests::RecordingApplication application;
    app::DocumentLauncher launcher(shell, application, "D:\\");
    launcher.OpenDiscDocument("setup.exe");
    // This flag is shared by the whole process; it is set back below so that later tests do not
    // start with an invalid disc.
    app::DiscInvalid = true;
    launcher.OpenDiscDocument("setup.exe");
    app::DiscInvalid = false;
    EXPECT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(application.terminations, 1);
}

}  // namespace
