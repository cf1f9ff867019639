// The PE import tables of hand-made Windows files: names in order, the closure of a program's
// DLLs over search folders, and files that are no well-formed PE file; whether a file has symbols
// to strip; which DLLs are Windows' own.
#include "tools/disctool/building/PeImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "tests/disctool/HandMadePe.h"
#include "tools/disctool/building/WindowsOwnDlls.h"

namespace {
namespace fs = std::filesystem;
using tests::MakePe;

// Writes the low width bytes of value in little-endian order, as PE fields are stored: 0x999 with
// width 2 becomes 99 09. It overwrites in place and never grows the string, so offset + width must
// lie within it, and width may be at most 4, the size of value.
void Put(std::string& bytes, size_t offset, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The delay-loaded name comes last although both tables are read alike. A file without imports
// gives an empty list, not a refusal.
TEST(PeImportedDlls, TheImportTableThenTheDelayLoadTableInOrder) {
    const tests::TempFolder temp;
    tests::WriteFile(temp.Path() / "a.exe", MakePe({"Qt6Core.dll", "KERNEL32.dll"}, {"late.dll"}));
    EXPECT_EQ(disctool::PeImportedDlls(temp.Path() / "a.exe"),
              (std::vector<std::string>{"Qt6Core.dll", "KERNEL32.dll", "late.dll"}));
    tests::WriteFile(temp.Path() / "none.dll", MakePe({}));
    EXPECT_TRUE(disctool::PeImportedDlls(temp.Path() / "none.dll").empty());
}

TEST(PeImportedDlls, RefusesWhatIsNoWellFormedPeFile) {
    // Each broken file below is a copy of this one with one thing wrong, so a refusal can be put
    // down to that change.
    const std::string good = MakePe({"Qt6Core.dll"});
    std::string noDos = good;
    noDos[0] = 'X';
    std::string headerOutside = good;
    // The field at 0x3C holds the offset of the PE header. The value is still positive as a signed
    // 32-bit number, but adding 16 to it in that type would overflow.
    Put(headerOutside, 0x3C, 0x7FFFFFF0, 4);
    std::string unknownMagic = good;
    // The PE header starts at 0x40; 4 bytes of signature and 20 of file header put the optional
    // header's magic at 0x58. The known values are 0x10B and 0x20B.
    Put(unknownMagic, 0x58, 0x999, 2);
    std::string tableOutside = good;
    // The address of the import table: in a 64-bit file the data directories start 0x70 into the
    // optional header, at 0xC8, and the import entry is the second, 8 bytes on.
    Put(tableOutside, 0xD0, 0x9000, 4);
    std::string nameOutside = good;
    // The first import descriptor lies at file offset 0x200, and the address of the DLL's name is
    // 12 bytes into it.
    Put(nameOutside, 0x200 + 12, 0x50000, 4);
    std::string endlessName = good;  // a name that runs to the end of the file
    // The section at address 0x1000 lies at file offset 0x200, so address 0x11F0 is offset 0x3F0.
    // The 16 letters written there leave no zero byte before the end.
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
        // This checks the kind of exception alone; the wording of a refusal is compared in the
        // next test.
        EXPECT_THROW(disctool::PeImportedDlls(temp.Path() / "bad.dll"), std::runtime_error);
    }
}

// The reader's bounds, each at the bound and one past it: the file's size (with a bound of the
// test's own: a real one would be read whole), the descriptors of a table with its empty last
// one, and the length of a name.
TEST(PeImportedDlls, EachBoundAdmitsItsLimitAndRefusesOneMore) {
    const tests::TempFolder temp;
    // The default is the reader's real bound, so the cases on descriptors and names run under it,
    // and the size cases alone pass their own.
    const auto read = [&](const std::string& bytes,
                          uintmax_t largestFile = disctool::kLargestPeFile) {
        tests::WriteFile(temp.Path() / "bound.dll", bytes);
        return disctool::PeImportedDlls(temp.Path() / "bound.dll", largestFile);
    };
    // The reason a refusal gives, after "is no Windows program or DLL: ".
    const auto refusal = [&](const std::string& bytes,
                             uintmax_t largestFile = disctool::kLargestPeFile) -> std::string {
        // Comparing the reason shows which bound refused the file; the type of the exception would
        // be the same for each of them.
        try {
            read(bytes, largestFile);
            return "read";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            return what.substr(what.find(": ") + 2);
        }
    };
    const std::string small = MakePe({"Qt6Core.dll"});
    EXPECT_EQ(read(small, small.size()), std::vector<std::string>{"Qt6Core.dll"});
    EXPECT_EQ(refusal(small, small.size() - 1), "it is too large.");

    std::vector<std::string> names;
    // 4095 names and the empty last descriptor make 4096, the most a table may have. One more name
    // makes 4097. Each table is tried alone, with the other empty.
    for (int i = 0; i < 4095; ++i) {
        names.push_back("d" + std::to_string(i) + ".dll");
    }
    EXPECT_EQ(read(MakePe(names)).size(), 4095u);
    EXPECT_EQ(read(MakePe({}, names)).size(), 4095u);
    names.push_back("one-more.dll");
    EXPECT_EQ(refusal(MakePe(names)), "its import table does not end.");
    EXPECT_EQ(refusal(MakePe({}, names)), "its import table does not end.");

    // A name of 260 characters is read whole; at 261 the reader gives up looking for its end.
    const std::string longest(260, 'n');
    EXPECT_EQ(read(MakePe({longest})), std::vector<std::string>{longest});
    EXPECT_EQ(refusal(MakePe({longest + "n"})), "an imported name does not end.");
}

// The program leads to QT6CORE.DLL, found despite its case, which leads to libstdc++-6.dll in the
// second folder, which leads back to Qt6Core.dll and on to libgcc_s_seh-1.dll. The way back must
// not list a DLL twice or loop. The result keeps the order of discovery and the files' own
// spelling, and leaves out the program itself.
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

TEST(PeCarriesSymbols, ASymbolTableOrADebugSection) {
    const std::string plain = MakePe({"KERNEL32.dll"});
    std::string symbols = plain;
    Put(symbols, 0x4C, 0x300, 4);  // the symbol table's offset
    Put(symbols, 0x50, 1, 4);      // and its count
    std::string debugSection = plain;
    // The name field of the first section header: eight bytes, filled here to the last with the
    // start of .debug_info, so no zero byte ends it.
    debugSection.replace(0x148, 8, ".debug_i");
    std::string emptyTable = plain;  // an offset without symbols
    // The count stays 0, so the offset alone must not pass for symbols.
    Put(emptyTable, 0x4C, 0x300, 4);
    const struct {
        const char* name;
        const std::string& bytes;
        bool carries;
    } cases[] = {
        {"none", plain, false},
        {"a symbol table", symbols, true},
        {"a debug section", debugSection, true},
        {"an empty symbol table", emptyTable, false},
    };
    const tests::TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tests::WriteFile(temp.Path() / "a.dll", c.bytes);
        EXPECT_EQ(disctool::PeCarriesSymbols(temp.Path() / "a.dll"), c.carries);
    }
    // The right first two bytes and nothing after them: this must be refused, not answered with
    // false as if the file had no symbols.
    tests::WriteFile(temp.Path() / "bad.dll", "MZ");
    EXPECT_THROW(disctool::PeCarriesSymbols(temp.Path() / "bad.dll"), std::runtime_error);
}

// The two lists hold near neighbours, so a loose match on a prefix would fail: msvcrt.dll is
// Windows' own but msvcr100.dll is not, and d3dcompiler_47.dll is but d3dx9_43.dll is not.
TEST(IsWindowsOwnDll, WindowsDllsAndApiSetsInAnyCaseButNotTheRuntimesAProgramMustCarry) {
    for (const char* own : {"KERNEL32.dll", "user32.dll", "Gdi32.DLL", "acledit.dll", "zoneoc.dll",
                            "winspool.drv", "ucrtbase.dll", "msvcrt.dll",
                            "api-ms-win-crt-runtime-l1-1-0.dll", "API-MS-WIN-CORE-SYNCH-L1-2-0.DLL",
                            "ext-ms-win-gdi-draw-l1-1-0.dll", "d3dcompiler_47.dll"}) {
        EXPECT_TRUE(disctool::IsWindowsOwnDll(own)) << own;
    }
    // The last four are no complete DLL names: a missing extension, a further extension after
    // .dll, an empty name, and the bare beginning of an API set's name.
    for (const char* carried :
         {"zlib1.dll", "libwinpthread-1.dll", "libstdc++-6.dll", "Qt6Core.dll", "msvcr100.dll",
          "vcruntime140_app.dll", "d3dx9_43.dll", "xinput1_3.dll", "kernel32", "kernel32.dll.a", "",
          "api-ms-win"}) {
        EXPECT_FALSE(disctool::IsWindowsOwnDll(carried)) << carried;
    }
}

}  // namespace
