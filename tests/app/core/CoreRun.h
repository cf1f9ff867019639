// The program's run without windows on a disc root, with recorders for what it shows and its
// private temporary folder (XDG_RUNTIME_DIR) in a folder of the test's own.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "AppTestSupport.h"
#include "app/core/ProgramRun.h"
#include "platform/DiagnosticChannel.h"

namespace tests {

struct CoreRun {
    // `endWithoutRelease` stands in for the process's end when the run must end without its
    // clean-up (empty: the program's own, which ends the process).
    explicit CoreRun(const std::filesystem::path& root,
                     std::function<void(int)> endWithoutRelease = {})
        : env("XDG_RUNTIME_DIR", temp.Path().string()),
          run(app::ProgramParts{shell, messages, box, application,
                                std::make_shared<platform::MemorySink>(), root, &invalid,
                                std::move(endWithoutRelease)}) {}
    TempFolder temp;
    ScopedEnv env;
    RecordingShell shell;
    RecordingMessages messages;
    RecordingBox box;
    RecordingApplication application;
    std::atomic<bool> invalid{false};
    app::ProgramRun run;
};

}  // namespace tests
