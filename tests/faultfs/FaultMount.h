// A folder seen through faultfs, our FUSE file system of faults: chosen reads fail with EIO,
// every path vanishes after a number of reads (an ejected disc), one read blocks for a while
// (a drive retrying a scratch). Mounted for the object's lifetime at a fresh temporary folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Process.h"
#include "common/TestFiles.h"

namespace tests {

struct FaultRules {
    struct ReadError {
        std::string path;  // relative to the source, "/"-separated
        int64_t offset;    // every read that covers this byte fails
    };
    struct BlockedRead {
        std::string path;
        int64_t offset;  // the first read that covers this byte waits
        std::chrono::milliseconds wait;
    };
    std::vector<ReadError> readErrors;
    std::vector<BlockedRead> blockedReads;
    // Every path is gone once this many reads have been served.
    std::optional<int64_t> vanishAfterReads;
};

// One read as the file system served it: the result is the byte count or -errno.
struct ServedRead {
    std::string path;  // relative to the source
    int64_t offset = 0;
    int64_t size = 0;
    int result = 0;
};

class FaultMount {
public:
    // Why no fault mount can be made here (no /dev/fuse, no faultfs in this build, a mount that
    // fails); empty when one can. Tests that need a mount skip with this reason.
    static std::string Unavailable();

    // Mounts `source` with the rules; throws std::runtime_error with what faultfs said when the
    // mount does not come up.
    FaultMount(const std::filesystem::path& source, const FaultRules& rules);
    ~FaultMount();
    FaultMount(const FaultMount&) = delete;
    FaultMount& operator=(const FaultMount&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string RootString() const { return root_.string(); }

    // Every read served so far, in order.
    std::vector<ServedRead> Reads() const;
    // Whether some read ended with `result` (-EIO, -EINTR).
    bool SawResult(int result) const;
    // Whether a blocked read has begun to wait; the same, waiting up to `limit` for it.
    bool BlockedReadBegan() const;
    bool WaitForBlockedRead(std::chrono::milliseconds limit) const;

private:
    TempFolder folder_;  // the mount point and the log
    std::filesystem::path root_;
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> daemon_;  // faultfs, while it serves the mount
};

}  // namespace tests

// In a test body: skips the test, with the reason, when no fault mount can be made here.
#define SKIP_UNLESS_FAULT_MOUNTS()                                                      \
    do {                                                                                \
        if (const std::string why = ::tests::FaultMount::Unavailable(); !why.empty()) { \
            GTEST_SKIP() << "no FUSE fault mount here: " << why;                        \
        }                                                                               \
    } while (false)
