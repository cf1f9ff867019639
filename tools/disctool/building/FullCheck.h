// The complete check of a disc against its control file: every recorded entry present and
// unchanged, every entry of the disc recorded. The program itself checks only a sample.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "persist/Containers.h"
#include "platform/DiscFileSystem.h"
#include "tools/disctool/io/ProgressBar.h"

namespace disctool {

struct FullCheckResult {
    // Disc paths, each list sorted byte by byte. Recorded paths are spelled as the control
    // file spells them, unrecorded ones as the disc does; all with backslashes.
    std::vector<std::string> missing;     // recorded (or important) but not on the disc
    std::vector<std::string> changed;     // on the disc with another digest, or file for folder
    std::vector<std::string> unrecorded;  // on the disc but not in the control file
    size_t recordedEntries = 0;

    bool Valid() const { return missing.empty() && changed.empty() && unrecorded.empty(); }
};

// Checks the disc against the recorded state read from its control file; the bar shows the
// bytes digested. A recorded file that cannot be read counts as changed, its error told to
// `problems`. Throws when a recorded key or value is not an 8-bit string.
FullCheckResult CheckDiscFully(const platform::DiscFileSystem& disc, const persist::DMap& state,
                               ProgressBar& bar, std::ostream& problems);

}  // namespace disctool
