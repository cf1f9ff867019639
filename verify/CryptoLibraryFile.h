#pragma once

#include <string>

namespace verify {

// The file name under which the crypto library the program uses would lie beside it: a copy in
// the disc root must be recorded in the control file and unchanged.
std::string CryptoLibraryFileName();

}  // namespace verify
