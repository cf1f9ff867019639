#include "platform/ZipArchiveOpening.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// Shared by the caller and the opening thread: whichever lets go last releases the archive.
struct ZipArchiveOpening::State {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    ZipArchive archive;
    std::exception_ptr error;
};

ZipArchiveOpening::ZipArchiveOpening(std::string programPath)
    : programPath_(std::move(programPath)), state_(std::make_shared<State>()) {
    try {
        std::thread([state = state_, path = programPath_] {
            // The archive and the error are the thread's alone until `finished` is set.
            try {
                state->archive.SetFileName(path);
            } catch (...) {
                state->error = std::current_exception();
            }
            {
                const std::lock_guard lock(state->mutex);
                state->finished = true;
            }
            state->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        state_.reset();  // no thread to spare
    }
}

ZipArchiveOpening::~ZipArchiveOpening() {
    if (state_ != nullptr) {
        std::unique_lock lock(state_->mutex);
        if (state_->done.wait_for(lock, kReleaseGrace, [this] { return state_->finished; })) {
            state_->archive.Close();  // now, not when the thread lets go of its share
        }
    }
}

void ZipArchiveOpening::MoveInto(ZipArchive& archive) {
    const std::shared_ptr<State> state = std::exchange(state_, nullptr);
    if (state == nullptr) {
        archive.SetFileName(programPath_);  // no thread, or a second call: opened here
        return;
    }
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&state] { return state->finished; });
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    archive.TakeOver(state->archive);
}

}  // namespace platform
