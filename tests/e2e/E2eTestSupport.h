// What the end-to-end tests of the program share: its windows' titles, where their controls
// sit, and a fixture that starts it from the root of the sealed test disc.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecorderAssociation.h"
#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace tests {

// The private X session's screen.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// The windows, found by their titles.
inline const std::string kMain = "Lumora";
inline const std::string kProgress = "Provjeri CD";
inline const std::string kDamaged = "Ovaj CD je oštećen!";
inline const std::string kSearchResult = "Rezultat potrage";

// A control's place and size in its window; clicks go to its centre.
struct Control {
    int left, top, width, height;
    int X() const { return left + width / 2; }
    int Y() const { return top + height / 2; }
};
constexpr Control kMainClose{424, 376, 97, 25};       // btnClose, "Zatvoriti"
constexpr Control kNumberField{156, 371, 43, 22};     // SucheKundgabe
constexpr Control kFulltextField{156, 347, 111, 22};  // SucheVolltext
constexpr Control kResultClose{232, 416, 99, 25};     // the full-text result window's btnClose
constexpr Control kDamagedClose{608, 400, 153, 28};   // btnClose, "Zatvoriti prozor"

// The variable's value; empty when it is not set.
std::string EnvironmentValue(const char* name);

// The program of AUTORUN_HR (skipped without one) and the disc of E2E_DISC, a temporary folder
// with the recorder association, and the X session.
class ProgramSessionTest : public testing::Test {
protected:
    void SetUp() override;

    // Starts `args` in `workDir` with the recorder's environment, its output to program.out.
    void Start(const std::vector<std::string>& args, const std::filesystem::path& workDir);
    // Starts the program from the disc root and waits for its main window; empty, with a
    // failure, when none comes.
    std::string StartOn(const std::filesystem::path& disc);
    std::string Output() const;
    // What the recorder writes for a disc file: its folder and its full path.
    std::string RecordOf(const std::filesystem::path& file) const;

    XSession x = XSession::FromEnvironment();
    TempFolder folder_;
    std::string program_;
    std::filesystem::path disc_;
    std::optional<RecorderAssociation> recorder_;
    std::unique_ptr<ChildProcess> program;
};

}  // namespace tests
