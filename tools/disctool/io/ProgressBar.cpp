/*
 * Draws one step at a time: Begin closes the previous line and draws at once, Update redraws
 * within a time limit, and End or the destructor finishes the line. The drawn_ flag records
 * whether a line is open.
 */
#include "tools/disctool/io/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace disctool {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar() : ProgressBar(isatty(STDERR_FILENO) == 1) {}

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled) {}

ProgressBar::~ProgressBar() {
    End();
}

void ProgressBar::Begin(std::string label, int64_t total) {
    End();
    label_ = std::move(label);
    total_ = std::max<int64_t>(total, 0);
    done_ = 0;
    lastDraw_ = {};
    Draw();
}

void ProgressBar::Update(int64_t done) {
    // A negative count becomes 0; one above the total is kept, and Draw caps it at 100%.
    done_ = std::clamp<int64_t>(done, 0, std::max(total_, done));
    const auto now = std::chrono::steady_clock::now();
    // A finished step skips the time limit, so the full bar is shown.
    if (done_ >= total_ || now - lastDraw_ >= kRedrawInterval) {
        Draw();
    }
}

void ProgressBar::End() {
    // A second End prints nothing, as drawn_ is already false.
    if (enabled_ && drawn_) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    drawn_ = false;
}

void ProgressBar::Draw() {
    if (!enabled_) {
        return;
    }
    lastDraw_ = std::chrono::steady_clock::now();
    const double share =
        total_ > 0 ? static_cast<double>(std::min(done_, total_)) / static_cast<double>(total_)
                   : 1.0;
    // Rounds down: 50 of 200 gives 0.25 * 30 = 7.5, so 7 '#', 23 '.' and 25%. A total of 0 counts
    // as complete.
    const int filled = static_cast<int>(share * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '.');
    // \r and the erase-line sequence redraw the line in place.
    std::fprintf(stderr, "\r\x1b[2K%-24s [%s] %3d%%", label_.c_str(), bar.c_str(),
                 static_cast<int>(share * 100.0));
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace disctool
