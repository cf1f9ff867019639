#pragma once

#include <array>
#include <string>

namespace verify {

// The disc paths whose digests CheckImportantFiles examines, in order, repeats included
// (24 entries, 20 distinct paths). Each must be recorded in the control file spelled exactly so.
const std::array<std::string, 24>& ImportantFiles();

}  // namespace verify
