/*
 * Sets up a private home on disk in which a small shell script is the default handler for a few
 * file types, then reads back what the script logged. The constructor writes the files and fills
 * environment_; a program has to be started with that environment for its opened files to reach
 * the script. Lines then polls the log, since the handler runs in a process of its own.
 */
#include "RecorderAssociation.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "common/TestFiles.h"

namespace tests {

namespace fs = std::filesystem;

RecorderAssociation::RecorderAssociation(const fs::path& folder) : log_(folder / "recorder.log") {
    const fs::path home = folder / "home";
    const fs::path recorder = folder / "recorder.sh";
    // The log path stands in single quotes in the script, so the folder may contain spaces but no
    // single quote.
    tests::WriteFile(recorder, "#!/bin/sh\nprintf '%s\\t%s\\n' \"$(pwd -P)\" \"$1\" >> '" +
                                   log_.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    tests::WriteFile(home / ".local/share/applications/recorder.desktop",
                     "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.string() +
                         " %f\nMimeType=application/pdf;text/html;"
                         "application/x-ms-dos-executable;\n");
    tests::WriteFile(home / ".config/mimeapps.list",
                     "[Default Applications]\napplication/pdf=recorder.desktop\n"
                     "text/html=recorder.desktop\n"
                     "application/x-ms-dos-executable=recorder.desktop\n");
    for (const char* name : {"none", "tmp", "run"}) {
        fs::create_directories(folder / name);
    }
    // The runtime folder has to belong to its user alone, with mode 0700.
    fs::permissions(folder / "run", fs::perms::owner_all);
    environment_ = {
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"XDG_CONFIG_DIRS", (folder / "none").string()},
        {"XDG_DATA_DIRS", "/usr/share"},
        {"XDG_RUNTIME_DIR", (folder / "run").string()},
        {"TMPDIR", (folder / "tmp").string()},
        {"XDG_CURRENT_DESKTOP", std::nullopt},
        {"DESKTOP_SESSION", std::nullopt},
        {"BROWSER", std::nullopt},
        {"QT_QPA_PLATFORM", "xcb"},
        {"LANG", "C.UTF-8"},
    };
}

// Reads the whole log again on each round. After the time limit it returns what is there, so a
// caller must check the size; it can also return more than `count` lines.
std::vector<std::string> RecorderAssociation::Lines(size_t count) const {
    using namespace std::chrono_literals;
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        lines.clear();
        std::istringstream log(tests::ReadFile(log_));
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
        if (lines.size() >= count) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    return lines;
}

}  // namespace tests
