/*
 * Spreads page reading over worker threads while the calling thread receives the results in list
 * order. Workers claim page indexes one after another and leave each result or exception in the
 * slot of that index, and the caller waits on the slots from the first to the last. One mutex
 * guards the slots, both counters and the stop flag, and one condition variable announces each
 * change to them. Reading and parsing run outside the lock.
 */
#include "tools/disctool/building/ParallelPages.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace disctool {
namespace {

// At most this many pages are read ahead of the one taken, so memory stays bounded.
constexpr size_t kReadAhead = 512;
constexpr unsigned kMostWorkers = 8;

struct Slot {
    std::optional<PageWords> words;
    std::exception_ptr failure;
};

class PageWorkers {
public:
    explicit PageWorkers(const std::vector<RevelationPage>& pages)
        : pages_(pages), slots_(pages.size()) {
        // hardware_concurrency may return 0 when the number is unknown, and the clamp then still
        // gives one worker.
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1U, kMostWorkers);
        for (unsigned i = 0; i < count; ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    // Also runs when the caller's callback throws halfway. Workers waiting for room wake and
    // leave, and a worker that is reading finishes its page first, so the join may take that long.
    ~PageWorkers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }
    PageWorkers(const PageWorkers&) = delete;
    PageWorkers& operator=(const PageWorkers&) = delete;

    // The words of page `index`, once read; rethrows its failure.
    PageWords Take(size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[index].words || slots_[index].failure; });
        if (slots_[index].failure) {
            std::rethrow_exception(slots_[index].failure);
        }
        PageWords words = std::move(*slots_[index].words);
        slots_[index].words.reset();
        // Moves the read-ahead window on: after page 0 is taken, index 512 may be claimed too.
        taken_ = index + 1;
        lock.unlock();
        // Workers waiting for room and the taking thread share this condition variable, so all are
        // woken and each tests its own condition.
        changed_.notify_all();
        return words;
    }

private:
    void Work() {
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stopping_ || next_ >= pages_.size() || next_ < taken_ + kReadAhead;
                });
                if (stopping_ || next_ >= pages_.size()) {
                    return;
                }
                // Claims go up without gaps, so when a page fails, each page before it is already
                // claimed and its worker still fills the slot, even after stopping_ is set.
                index = next_++;
            }
            Slot done;
            try {
                done.words = SearchDataBuilder::WordsOfPage(ReadPage(pages_[index].file));
            } catch (...) {
                done.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                slots_[index] = std::move(done);
                if (slots_[index].failure) {
                    stopping_ = true;  // nothing after a failed page is taken
                }
            }
            changed_.notify_all();
        }
    }

    const std::vector<RevelationPage>& pages_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;   // the next page a worker claims
    size_t taken_ = 0;  // pages taken so far
    bool stopping_ = false;
    std::vector<std::thread> workers_;  // last: they start once the rest is in place
};

}  // namespace

void ReadPagesInOrder(const std::vector<RevelationPage>& pages,
                      const std::function<void(const RevelationPage&, PageWords&&)>& take) {
    if (pages.empty()) {
        return;
    }
    PageWorkers workers(pages);
    for (size_t i = 0; i < pages.size(); ++i) {
        take(pages[i], workers.Take(i));
    }
}

}  // namespace disctool
