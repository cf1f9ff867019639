#include "tests/disctool/HandMadePe.h"

#include <algorithm>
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
    // The tables and names at their usual addresses while they fit there, else each after the
    // one before; the section grows by 0x200 at a time to hold them.
    const auto align = [](size_t value, size_t to) { return (value + to - 1) / to * to; };
    const size_t delayTable =
        std::max<size_t>(0x1080, align(0x1000 + 20 * (imports.size() + 1), 16));
    size_t namesEnd =
        std::max<size_t>(0x1100, align(delayTable + 32 * (delayImports.size() + 1), 16));
    const size_t firstName = namesEnd;
    for (const std::vector<std::string>* names : {&imports, &delayImports}) {
        for (const std::string& name : *names) {
            namesEnd += name.size() + 1;
        }
    }
    const auto sectionSize =
        static_cast<uint32_t>(std::max<size_t>(0x200, align(namesEnd - 0x1000, 0x200)));

    std::string bytes(0x200 + sectionSize, '\0');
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
        Put(bytes, 0x130, static_cast<uint32_t>(delayTable), 4);  // the delay-load table
    }
    const size_t section = 0x148;
    Put(bytes, section + 8, sectionSize, 4);   // its size in memory
    Put(bytes, section + 12, 0x1000, 4);       // its address
    Put(bytes, section + 16, sectionSize, 4);  // its size in the file
    Put(bytes, section + 20, 0x200, 4);        // its offset in the file
    auto name = static_cast<uint32_t>(firstName);
    const auto addName = [&](const std::string& text) {
        bytes.replace(0x200 + (name - 0x1000), text.size(), text);
        const uint32_t at = name;
        name += static_cast<uint32_t>(text.size() + 1);
        return at;
    };
    for (size_t i = 0; i < imports.size(); ++i) {
        Put(bytes, 0x200 + 20 * i + 12, addName(imports[i]), 4);
    }
    const size_t delayAt = 0x200 + (delayTable - 0x1000);
    for (size_t i = 0; i < delayImports.size(); ++i) {
        Put(bytes, delayAt + 32 * i, 1, 4);  // attributes: addresses are relative
        Put(bytes, delayAt + 32 * i + 4, addName(delayImports[i]), 4);
    }
    return bytes;
}

}  // namespace tests
