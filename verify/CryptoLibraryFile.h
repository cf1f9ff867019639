#pragma once

#include <filesystem>
#include <string>

namespace verify {

// The file of the crypto library that this running program has loaded, found from the loaded
// module that holds the library's functions: the shared library, or the program's own
// executable when the library is linked into it. Empty when the system cannot tell.
std::filesystem::path LoadedCryptoLibraryFile();

// The file name under which the crypto library the program uses would lie beside it: a copy in
// the disc root must be recorded in the control file and unchanged.
std::string CryptoLibraryFileName();

}  // namespace verify
