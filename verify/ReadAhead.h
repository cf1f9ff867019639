#pragma once

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/DiscFileSystem.h"
#include "verify/DiscTree.h"

namespace verify {

// The reads of the first two checks, begun on a thread of their own while the control file is
// still being read and its key derived: the walk of the disc tree, then the digests of the
// important files in the order of their data on the disc. The checks take what was read (or the
// error that the read raised) when they come to it, so their verdicts, messages and order stay
// their own; a file not read ahead is left to the check.
//
// A stop of `stop` reaches the thread between files and between the chunks of a digest; the
// destructor stops it too and waits for it.
class ReadAhead {
public:
    // `lowerPriority`: the thread runs one step below normal, as the verification thread does.
    ReadAhead(const platform::DiscFileSystem& disc, const std::stop_token& stop,
              bool lowerPriority);
    ~ReadAhead() = default;  // the stop callback goes first, then the thread stops and joins
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The walk's entries, once it has ended; rethrows what it raised. nullopt after the first
    // call.
    std::optional<std::vector<DiscTreeEntry>> TakeWalk();
    // DigestOfPath of an important file, once it has been computed; rethrows what it raised.
    // nullopt when the file was not read ahead.
    std::optional<std::string> Digest(const std::string& path);

private:
    struct DigestResult {
        std::string digest;
        std::exception_ptr error;
    };
    struct StopThread {
        std::jthread* thread;
        void operator()() const { thread->request_stop(); }
    };

    void Run(const std::stop_token& stop, bool lowerPriority);
    void ReadImportantFiles(const std::stop_token& stop);

    const platform::DiscFileSystem& disc_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool walkEnded_ = false;     // guarded by mutex_
    bool walkTaken_ = false;     // guarded by mutex_
    bool digestsEnded_ = false;  // guarded by mutex_
    std::vector<DiscTreeEntry> walk_;
    std::exception_ptr walkError_;
    std::map<std::string, DigestResult> digests_;
    // Last: the thread starts once everything it uses exists, and the callback that passes the
    // owner's stop on goes before the thread is joined.
    std::jthread thread_;
    std::optional<std::stop_callback<StopThread>> passStop_;
};

}  // namespace verify
