// What the end-to-end tests of the Windows program under Wine share: the program that autorun.inf
// names started from drive D: of the session's Wine prefix (the disc mapped there), in the X
// session of tests/rigs/x-session, where Wine draws its windows. Pages open through ShellExecuteW,
// which Wine hands to the host's xdg-open, so the recorder association sees them. Run by the
// Windows build's ctest (tests/platform/windows), which passes the session, the prefix and the disc
// (E2E_X_STATE, E2E_WINE_PREFIX, E2E_DISC).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "E2eTestSupport.h"
#include "RecorderAssociation.h"
#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace tests {

// The most colourful pixel of a control in a screenshot (0 grey to 1 pure colour): the buttons
// are grey or white, their pictures are not.
double MostColourfulPixel(const std::filesystem::path& screenshot, Control control);

// A screenshot of an area of the screen once something is drawn there (not all black): a window
// is mapped a moment before it is painted. Tries for a few seconds.
std::filesystem::path ScreenshotOnceDrawn(const XSession& x, const Geometry& area,
                                          const std::string& name);

// The file a recorded argument names: a path or a file: URL, on the host.
std::filesystem::path RecordedFile(std::string argument);

class WineSessionTest : public testing::Test {
protected:
    void SetUp() override;

    // Maps `disc` as drive D: and starts the program from its root.
    void Start(const std::filesystem::path& disc);
    // The same, waiting for the main window; empty, with a failure, when none comes.
    std::string StartOn(const std::filesystem::path& disc);
    std::string Output() const;

    // Runs a Windows command (`wine reg ...`) in the session's prefix, on its wineserver, to its
    // end; its exit code, and its output in `wine-command.out` of the test's folder.
    int RunWine(const std::vector<std::string>& args) const;
    // The display's scale for the programs started after it (LogPixels: 96 is 100 %).
    void SetLogPixels(int logPixels) const;

    void ExpectClickEndsProgram(const std::string& window, Control control);
    void ExpectEndsWith(int code, std::chrono::milliseconds limit);

    // A copy of the disc of the test's own, to alter.
    std::filesystem::path CopyOfTheDisc();
    // A copy of the disc with one revelation page removed: the verification finds it altered.
    std::filesystem::path AlteredCopy();
    // Types `query` into the main window's full-text field and Enter; the result window, if it
    // comes.
    std::optional<std::string> ResultsOf(const std::string& main, const std::string& query);
    // Wine draws the damaged-disc window's frame itself (a small title bar with a close box)
    // inside the X window: the client area of 775 x 446 lies inside a border of equal width on
    // three sides. Takes its screenshot, then a click on its close button ends the program.
    void ExpectTheCloseButtonEndsTheProgram(const std::string& damaged,
                                            const std::string& screenshot);

    XSession x = XSession::FromEnvironment();
    TempFolder folder_;
    std::filesystem::path disc_, prefix_;
    std::optional<RecorderAssociation> recorder_;
    std::unique_ptr<ChildProcess> program;

private:
    EnvironmentChanges WineEnvironment() const;
};

}  // namespace tests
