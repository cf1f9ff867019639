// What the dynamic loader reads of an x86-64 ELF file before it runs it: the loader it names,
// the shared libraries it needs and where it asks them to be looked for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace disctool {

struct ElfDependencies {
    std::string interpreter;              // PT_INTERP; empty for a library
    std::vector<std::string> needed;      // DT_NEEDED, in order
    std::vector<std::string> searchPath;  // DT_RUNPATH, or DT_RPATH when it has none, split at ':'
};

// Reads them from the file's headers. Throws std::runtime_error naming the file when it is no
// 64-bit little-endian ELF file or its dynamic section lies outside it.
ElfDependencies ReadElfDependencies(const std::filesystem::path& file);

}  // namespace disctool
