// The PE import tables of hand-made Windows files: names in order, the closure of a program's
// DLLs over search folders, and files that are no well-formed PE file.
#include "tools/disctool/PeImports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TestFiles.h"

namespace {
namespace fs = std::filesystem;

// Overwrites bytes in little-endian order, as PE files store numbers: 0x999 in two bytes becomes
// 99 09. The range must lie inside the string, since the index is not checked, and the width may
// be at most 4.
void Put(std::string& bytes, size_t offset, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A 64-bit PE file of one section (file offset 0x200, address 0x1000) that holds the import
// table at 0x1000, the delay-load table at 0x1080 and the names from 0x1100.
std::string MakePe(const std::vector<std::string>& imports,
                   const std::vector<std::string>& delayImports = {}) {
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

TEST(PeImportedDlls, TheImportTableThenTheDelayLoadTableInOrder) {
    const tests::TempFolder temp;
    tests::WriteFile(temp.Path() / "a.exe", MakePe({"Qt6Core.dll", "KERNEL32.dll"}, {"late.dll"}));
    EXPECT_EQ(disctool::PeImportedDlls(temp.Path() / "a.exe"),
              (std::vector<std::string>{"Qt6Core.dll", "KERNEL32.dll", "late.dll"}));
    // A file without imports is well formed and gives an empty list, not an error.
    tests::WriteFile(temp.Path() / "none.dll", MakePe({}));
    EXPECT_TRUE(disctool::PeImportedDlls(temp.Path() / "none.dll").empty());
}

// Each damaged file is a copy of the good one with a single spot changed, so a refusal can be
// traced to that spot. The offsets follow the layout that MakePe writes and must change with it.
TEST(PeImportedDlls, RefusesWhatIsNoWellFormedPeFile) {
    const std::string good = MakePe({"Qt6Core.dll"});
    std::string noDos = good;
    noDos[0] = 'X';
    std::string headerOutside = good;
    // The field at 0x3C of the DOS header holds the offset of the PE header.
    Put(headerOutside, 0x3C, 0x7FFFFFF0, 4);
    std::string unknownMagic = good;
    // The optional header starts with its magic number, 0x10B or 0x20B in a valid image.
    Put(unknownMagic, 0x58, 0x999, 2);
    std::string tableOutside = good;
    // This is the address of the import table in the data directories, moved to where no section
    // lies.
    Put(tableOutside, 0xD0, 0x9000, 4);
    std::string nameOutside = good;
    // The name's address stands 12 bytes into an import descriptor, and the first descriptor lies
    // at 0x200.
    Put(nameOutside, 0x200 + 12, 0x50000, 4);
    std::string endlessName = good;  // a name that runs to the end of the file
    // Address 0x11F0 maps to file offset 0x3F0, so the 16 letters fill the file up to 0x400 and
    // leave no zero byte to end the name.
    Put(endlessName, 0x200 + 12, 0x11F0, 4);
    endlessName.replace(0x3F0, 16, std::string(16, 'A'));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut inside the headers", good.substr(0, 0x100)},
        {"no DOS header", noDos},
        {"PE header beyond the end", headerOutside},
        {"unknown optional header", unknownMagic},
        {"import table outside the sections", tableOutside},
        {"name outside the sections", nameOutside},
        {"name without its end", endlessName},
    };
    const tests::TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tests::WriteFile(temp.Path() / "bad.dll", c.bytes);
        EXPECT_THROW(disctool::PeImportedDlls(temp.Path() / "bad.dll"), std::runtime_error);
    }
}

// The program leads to Qt6Core.dll, found as QT6CORE.DLL because case is ignored. That leads to
// libstdc++-6.dll, which imports Qt6Core.dll again; the circle ends because a library is taken
// once. KERNEL32.dll lies in neither folder and is left out without an error, and the program
// itself is not listed.
TEST(DllsOfProgram, FollowsImportsOnceThroughTheFoldersAndLeavesWindowsOwn) {
    const tests::TempFolder temp;
    const fs::path program = temp.Path() / "program";
    const fs::path qt = temp.Path() / "qt";
    const fs::path runtime = temp.Path() / "runtime";
    tests::WriteFile(program / "autorun_hr.exe", MakePe({"Qt6Core.dll", "KERNEL32.dll"}));
    tests::WriteFile(qt / "QT6CORE.DLL", MakePe({"libstdc++-6.dll", "kernel32.dll"}));
    tests::WriteFile(qt / "libgcc_s_seh-1.dll", MakePe({"KERNEL32.dll"}));
    tests::WriteFile(runtime / "libstdc++-6.dll", MakePe({"Qt6Core.dll", "libgcc_s_seh-1.dll"}));
    tests::WriteFile(runtime / "libgcc_s_seh-1.dll", MakePe({}));  // the first folder wins
    EXPECT_EQ(disctool::DllsOfProgram({program / "autorun_hr.exe"}, {qt, runtime}),
              (std::vector<fs::path>{qt / "QT6CORE.DLL", runtime / "libstdc++-6.dll",
                                     qt / "libgcc_s_seh-1.dll"}));
}

}  // namespace
