#include "tests/disctool/HandMadePe.h"

#include <cstdint>

namespace tests {
namespace {

void Put(std::string& bytes, size_t offset, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

std::string MakePe(const std::vector<std::string>& imports,
                   const std::vector<std::string>& delayImports) {
    std::string bytes(0x400, '\0');
    Put(bytes, 0, 0x5A4D, 2);         // "MZ"
    Put(bytes, 0x3C, 0x40, 4);        // where the PE header is
    Put(bytes, 0x40, 0x00004550, 4);  // "PE\0\0"
    Put(bytes, 0x44, 0x8664, 2);      // x86-64
    Put(bytes, 0x46, 1, 2);           // one section
    Put(bytes, 0x54, 240, 2);         // the optional header's size
    Put(bytes, 0x58, 0x20B, 2);       // PE32+
    Put(bytes, 0xC4, 16, 4);          // data directories
    Put(bytes, 0xD0, 0x1000, 4);      // the import table
    if (!delayImports.empty()) {
        Put(bytes, 0x130, 0x1080, 4);  // the delay-load table
    }
    const size_t section = 0x148;
    Put(bytes, section + 8, 0x200, 4);    // its size in memory
    Put(bytes, section + 12, 0x1000, 4);  // its address
    Put(bytes, section + 16, 0x200, 4);   // its size in the file
    Put(bytes, section + 20, 0x200, 4);   // its offset in the file
    uint32_t name = 0x1100;
    const auto addName = [&](const std::string& text) {
        bytes.replace(0x200 + (name - 0x1000), text.size(), text);
        const uint32_t at = name;
        name += static_cast<uint32_t>(text.size() + 1);
        return at;
    };
    for (size_t i = 0; i < imports.size(); ++i) {
        Put(bytes, 0x200 + 20 * i + 12, addName(imports[i]), 4);
    }
    for (size_t i = 0; i < delayImports.size(); ++i) {
        Put(bytes, 0x280 + 32 * i, 1, 4);  // attributes: addresses are relative
        Put(bytes, 0x280 + 32 * i + 4, addName(delayImports[i]), 4);
    }
    return bytes;
}

}  // namespace tests
