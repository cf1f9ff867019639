#pragma once

#include <filesystem>

namespace platform {

// The file of the loaded module (the program's executable or a shared library) that holds
// `address`, found from the loaded module itself, as an absolute native path; empty when the
// system cannot tell. A program started through an explicit dynamic loader ("ld.so PROGRAM")
// gets its own file, not the loader's.
std::filesystem::path LoadedModuleFile(const void* address);

}  // namespace platform
