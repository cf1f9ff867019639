/*
 * Stands in for the program's outward services in tests: the recorders implement app interfaces
 * and store the calls they get instead of acting on them, so a test hands them to the code under
 * test and compares the public fields afterwards. Posted texts may come from another thread and
 * are read through a waiting call; the other records have no lock.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ApplicationControl.h"
#include "app/core/MessageSink.h"
#include "app/core/Shell.h"
#include "app/core/SystemMessageBox.h"
#include "common/DiscBuilder.h"
#include "common/TestFiles.h"

namespace tests {

struct ShellCall {
    std::string verb, file, directory;
    bool operator==(const ShellCall&) const = default;
};

class RecordingShell : public app::Shell {
public:
    void Execute(std::string_view verb, std::string_view file,
                 std::string_view directory) override {
        // Copied into owned strings, since the views need not outlive the call.
        calls.push_back({std::string(verb), std::string(file), std::string(directory)});
    }
    std::vector<ShellCall> calls;
};

class RecordingApplication : public app::ApplicationControl {
public:
    // Counts and returns, so the caller's code goes on running and repeated requests add up.
    void Terminate() override { ++terminations; }
    int terminations = 0;
};

class RecordingMessages : public app::MessageSink {
public:
    void ShowErrorText(const std::u16string& text) override { shown.push_back(text); }
    std::vector<std::u16string> shown;
};

class RecordingBox : public app::SystemMessageBox {
public:
    void ShowError(const std::u16string& text) override { shown.push_back(text); }
    void PostError(const std::u16string& text) override;
    // The texts posted so far, once `count` have come or the time is up.
    std::vector<std::u16string> Posted(size_t count,
                                       std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::vector<std::u16string> shown;

private:
    // Guards posted_ alone; shown is written without it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::u16string> posted_;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    // A value of nullopt removes the variable.
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    // A copy would restore the variable a second time when it is destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) const;

    std::string name_;
    // Tells an unset variable from one set to an empty text; old_ has meaning only when this is
    // true.
    bool had_;
    std::string old_;
};

}  // namespace tests
