// The complete check of a disc against its control file: every recorded entry present and
// unchanged, every entry of the disc recorded. The program itself checks only a sample.
#pragma once

#include <string>
#include <vector>

#include "platform/DiscFileSystem.h"
#include "tools/disctool/ProgressBar.h"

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

// Reads the control file (with the built-in password) and checks the disc against it; the
// bar shows the bytes digested. Throws when the control file cannot be read.
FullCheckResult CheckDiscFully(const platform::DiscFileSystem& disc, ProgressBar& bar);

}  // namespace disctool
