// A progress bar on the terminal: one line on stderr, redrawn in place. When stderr is not a
// terminal (a log, a pipe, a test) it draws nothing at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace disctool {

class ProgressBar {
public:
    // `enabled` false draws nothing; by default the bar draws when stderr is a terminal.
    ProgressBar();
    explicit ProgressBar(bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Starts a step: its label and how many units (bytes, files) it has.
    void Begin(std::string label, int64_t total);
    // `done` units of the step are done. Redraws at most every 100 ms and at the end.
    void Update(int64_t done);
    // Ends the step's line.
    void End();

    bool Enabled() const { return enabled_; }

private:
    void Draw();

    bool enabled_;
    bool drawn_ = false;
    std::string label_;
    int64_t total_ = 0;
    int64_t done_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace disctool
