/*
 * Fixture code that launches the program as a child process: SetUp has to fill program_, disc_ and
 * recorder_ before Start uses the recorder's environment, and Output reads the file that receives
 * the child's output.
 */
#include "E2eTestSupport.h"

#include <chrono>
#include <cstdlib>

namespace tests {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void ProgramSessionTest::SetUp() {
    program_ = EnvironmentValue("AUTORUN_HR");
    if (program_.empty()) {
        // Returns from SetUp at once, so recorder_ stays empty and the test body does not run.
        GTEST_SKIP() << "the build has no autorun_hr yet";
    }
    disc_ = fs::canonical(EnvironmentValue("E2E_DISC"));
    recorder_.emplace(folder_.Path());
}

void ProgramSessionTest::Start(const std::vector<std::string>& args, const fs::path& workDir) {
    program = std::make_unique<ChildProcess>(args, workDir, recorder_->Environment(),
                                             folder_ / "program.out");
}

std::string ProgramSessionTest::StartOn(const fs::path& disc) {
    Start({program_}, disc);
    const auto window = x.WaitForWindow(kMain, 30s);
    if (!window) {
        // Records the failure without ending the test, so callers must check for the empty string.
        ADD_FAILURE() << "no main window; the program said:\n" << Output();
        return {};
    }
    return *window;
}

std::string ProgramSessionTest::Output() const {
    return ReadFile(folder_ / "program.out");
}

std::string ProgramSessionTest::RecordOf(const fs::path& file) const {
    // Lumora/HTML/0/0007.html gives the disc's Lumora/HTML/0 folder, a tab, then the file's full
    // path.
    return (disc_ / file).parent_path().string() + "\t" + (disc_ / file).string();
}

}  // namespace tests
