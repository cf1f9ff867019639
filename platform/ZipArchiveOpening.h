#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/ZipArchive.h"

namespace platform {

// Opens an archive on a thread of its own, so that its central directory is read and parsed
// while the caller goes on with other work; MoveInto() then hands the open archive over, or
// throws what the opening threw, as if the caller had opened it itself at that moment.
class ZipArchiveOpening {
public:
    // Starts opening `programPath` (as ZipArchive::SetFileName does). Where no thread can be
    // started, MoveInto() opens it itself.
    explicit ZipArchiveOpening(std::string programPath);
    // Waits for the opening at most kReleaseGrace: an opening held in a read that a damaged
    // disc does not give up finishes, and releases its archive, on its own.
    ~ZipArchiveOpening();
    ZipArchiveOpening(const ZipArchiveOpening&) = delete;
    ZipArchiveOpening& operator=(const ZipArchiveOpening&) = delete;

    // Waits for the opening and gives its archive to `archive`, whose base directory stays.
    // Throws platform::Error as SetFileName does. A second call opens the archive afresh.
    void MoveInto(ZipArchive& archive);

    static constexpr std::chrono::milliseconds kReleaseGrace{100};

private:
    struct State;
    std::string programPath_;
    std::shared_ptr<State> state_;  // null when no thread could be started
};

}  // namespace platform
