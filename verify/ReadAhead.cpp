/*
 * Runs one background thread that walks the disc tree and then digests the important files, while
 * callers block in TakeWalk and Digest until their result is there. The results, the stored
 * exceptions and the flags pass between the threads under mutex_, and changed_ wakes the waiters
 * after each step. Exceptions caught on the thread are kept and rethrown to the caller who asks
 * for that result.
 */
#include "verify/ReadAhead.h"

#include <algorithm>

#include "platform/ThreadPriority.h"
#include "verify/Digest.h"
#include "verify/Error.h"
#include "verify/ImportantFiles.h"
#include "verify/Stop.h"

namespace verify {

ReadAhead::ReadAhead(const platform::DiscFileSystem& disc, const std::stop_token& stop,
                     bool lowerPriority)
    : disc_(disc),
      thread_([this, lowerPriority](const std::stop_token& own) { Run(own, lowerPriority); }) {
    // If `stop` was already requested, the callback runs right here in emplace, so thread_ must
    // exist by now.
    passStop_.emplace(stop, StopThread{&thread_});
}

void ReadAhead::Run(const std::stop_token& stop, bool lowerPriority) {
    if (lowerPriority) {
        platform::LowerCurrentThreadPriority();
    }
    std::vector<DiscTreeEntry> entries;
    std::exception_ptr error;
    try {
        entries = WalkDiscTree(disc_, stop);
    } catch (...) {
        error = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        walk_ = std::move(entries);
        walkError_ = error;
        walkEnded_ = true;
    }
    changed_.notify_all();
    // After a failed walk the checks end before the important files.
    if (!error) {
        ReadImportantFiles(stop);
    }
    {
        // Reached after a failed walk or a stop as well; otherwise a Digest call for an unread
        // path would wait for ever.
        const std::lock_guard lock(mutex_);
        digestsEnded_ = true;
    }
    changed_.notify_all();
}

void ReadAhead::ReadImportantFiles(const std::stop_token& stop) {
    struct Planned {
        const std::string* path;
        platform::DiscEntryStatus status;
    };
    std::vector<Planned> planned;
    for (const std::string& path : ImportantFiles()) {
        if (std::any_of(planned.begin(), planned.end(),
                        [&](const Planned& file) { return *file.path == path; })) {
            continue;
        }
        const platform::DiscEntryStatus status = disc_.Status(path);
        // Folders and missing paths are not planned, so Digest answers nullopt for them once the
        // pass has ended.
        if (status.kind == platform::DiscEntryKind::RegularFile) {
            planned.push_back({&path, status});
        }
    }
    std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
        return platform::StoredBefore(a.status, b.status);
    });
    for (const Planned& file : planned) {
        if (stop.stop_requested()) {
            return;
        }
        DigestResult result;
        try {
            result.digest = LumoraCrypt::DigestOfPath(disc_, *file.path, stop);
        } catch (const StopRequested&) {
            // A stop is not stored as a result: this path and those after it stay absent from
            // digests_.
            return;
        } catch (...) {
            result.error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            digests_.emplace(*file.path, std::move(result));
        }
        changed_.notify_all();
    }
}

std::optional<std::vector<DiscTreeEntry>> ReadAhead::TakeWalk() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return walkEnded_; });
    if (walkTaken_) {
        return std::nullopt;
    }
    // Set before the rethrow, so a failed walk is reported once and a second call gets nullopt.
    walkTaken_ = true;
    if (walkError_) {
        std::rethrow_exception(walkError_);
    }
    return std::move(walk_);
}

std::optional<std::string> ReadAhead::Digest(const std::string& path) {
    std::unique_lock lock(mutex_);
    // Wakes as soon as this one file is done, without waiting for the rest.
    changed_.wait(lock, [&] { return digestsEnded_ || digests_.contains(path); });
    const auto found = digests_.find(path);
    if (found == digests_.end()) {
        return std::nullopt;
    }
    if (found->second.error) {
        std::rethrow_exception(found->second.error);
    }
    return found->second.digest;
}

}  // namespace verify
