/*
 * Reads PE headers from the raw bytes to learn which DLLs a program imports and whether it has
 * symbols to strip, then follows those imports from file to file. A PeFile loads the whole file
 * and parses its headers in the constructor; its public methods answer from that stored state.
 * Addresses in the tables are relative to the loaded image, so they pass through Offset before a
 * byte is read. DllsOfProgram works through a queue that starts with the programs and grows with
 * each DLL found; a malformed file among them ends the search with an exception.
 */
#include "tools/disctool/building/PeImage.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>

namespace disctool {
namespace fs = std::filesystem;

namespace {

// Bounds for damaged tables: reading fails after 4096 descriptors without an all-zero one, and at
// the 261st character of a name.
constexpr size_t kMostDescriptors = 4096;
constexpr size_t kLongestName = 260;

class PeFile {
public:
    PeFile(const fs::path& file, uintmax_t largestFile) : file_(file) {
        std::error_code error;
        const uintmax_t size = fs::file_size(file, error);
        if (error || size > largestFile) {
            Fail(error ? error.message() : "it is too large");
        }
        std::ifstream in(file, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The iterators read the stream's buffer and leave its flags alone, so a file that did not
        // open shows here by its fail flag.
        if (!in.eof() && in.fail()) {
            Fail("it cannot be read");
        }
        Parse();
    }

    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> names;
        // The import table: 20-byte descriptors, the name's address at 12, ended by zeros.
        ReadDescriptors(kImportDirectory, 20, 12, names);
        // The delay-load table: 32-byte descriptors, the name's address at 4.
        ReadDescriptors(kDelayImportDirectory, 32, 4, names);
        return names;
    }

    // A COFF symbol table, or debug sections: what a strip program would remove.
    bool CarriesSymbols() const {
        return (symbolTable_ != 0 && symbolCount_ != 0) || debugSections_;
    }

private:
    static constexpr size_t kImportDirectory = 1;
    static constexpr size_t kDelayImportDirectory = 13;

    struct Section {
        uint32_t address, virtualSize, rawSize, rawOffset;
    };

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error(file_.string() + " is no Windows program or DLL: " + why + ".");
    }

    // Reads a little-endian number of up to four bytes: 4D 5A gives 0x5A4D. The bound is tested by
    // subtraction because `offset + width` could wrap round for a huge offset.
    uint32_t Read(size_t offset, size_t width) const {
        if (offset > bytes_.size() || bytes_.size() - offset < width) {
            Fail("it ends inside its headers");
        }
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            // Without the cast to uint8_t, a byte such as 0x90 could be sign-extended to
            // 0xFFFFFF90 and spoil the higher bytes.
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[offset + i])) << (8 * i);
        }
        return value;
    }

    void Parse() {
        if (Read(0, 2) != 0x5A4D) {  // "MZ"
            Fail("no DOS header");
        }
        const size_t pe = Read(0x3C, 4);
        if (Read(pe, 4) != 0x00004550) {  // "PE\0\0"
            Fail("no PE signature");
        }
        const size_t sectionCount = Read(pe + 6, 2);
        symbolTable_ = Read(pe + 12, 4);
        symbolCount_ = Read(pe + 16, 4);
        const size_t optionalSize = Read(pe + 20, 2);
        const size_t optional = pe + 24;
        const uint32_t magic = Read(optional, 2);
        size_t directoryCountAt = 0;
        if (magic == 0x20B) {  // PE32+
            directoryCountAt = optional + 108;
        } else if (magic == 0x10B) {  // PE32
            directoryCountAt = optional + 92;
        } else {
            Fail("an unknown optional header");
        }
        directoryCount_ = Read(directoryCountAt, 4);
        directories_ = directoryCountAt + 4;
        // With 16 directories in PE32+ the table runs from byte 112 to 112 + 8 * 16 = 240, so the
        // optional header must have at least 240 bytes. A count above 16 is capped for this sum;
        // the directories read later, 1 and 13, lie below the cap.
        if (directories_ + 8 * static_cast<size_t>(std::min<uint32_t>(directoryCount_, 16)) >
            optional + optionalSize) {
            Fail("its data directories lie outside the optional header");
        }
        const size_t table = optional + optionalSize;
        for (size_t i = 0; i < sectionCount; ++i) {
            const size_t at = table + 40 * i;
            sections_.push_back(
                {Read(at + 12, 4), Read(at + 8, 4), Read(at + 16, 4), Read(at + 20, 4)});
            // A longer name ("/" and an offset) lies in the symbol table's strings.
            debugSections_ = debugSections_ || bytes_.compare(at, 6, ".debug") == 0;
        }
    }

    // The file offset of a relative virtual address, inside a section's bytes in the file.
    std::optional<size_t> Offset(uint32_t address) const {
        // Address 0x2010 in a section at 0x2000 whose bytes start at 0x600 in the file gives 0x600
        // + 0x10 = 0x610. A section with no bytes in the file matches no address.
        for (const Section& section : sections_) {
            const uint32_t extent =
                std::min(section.rawSize, std::max(section.virtualSize, section.rawSize));
            if (address >= section.address && address - section.address < extent) {
                const size_t offset = size_t{section.rawOffset} + (address - section.address);
                if (offset < bytes_.size()) {
                    return offset;
                }
            }
        }
        return std::nullopt;
    }

    std::string NameAt(uint32_t address) const {
        const auto offset = Offset(address);
        if (!offset) {
            Fail("an imported name lies outside its sections");
        }
        std::string name;
        for (size_t i = *offset; i < bytes_.size() && bytes_[i] != '\0'; ++i) {
            if (name.size() == kLongestName) {
                Fail("an imported name does not end");
            }
            name.push_back(bytes_[i]);
        }
        // The loop also stops at the end of the file; a name cut off there has no closing zero and
        // is refused.
        if (*offset + name.size() >= bytes_.size()) {
            Fail("an imported name does not end");
        }
        return name;
    }

    void ReadDescriptors(size_t directory, size_t descriptorSize, size_t nameAt,
                         std::vector<std::string>& names) const {
        // A file may hold fewer directories than the index asks for, which means the same as an
        // address of zero: no such table.
        if (directory >= directoryCount_) {
            return;
        }
        const uint32_t address = Read(directories_ + 8 * directory, 4);
        if (address == 0) {
            return;  // the file has no such table
        }
        const auto start = Offset(address);
        if (!start) {
            Fail("its import table lies outside its sections");
        }
        for (size_t i = 0;; ++i) {
            if (i == kMostDescriptors) {
                Fail("its import table does not end");
            }
            const size_t at = *start + descriptorSize * i;
            // Only a descriptor whose words are all zero ends the table; a single zero field does
            // not.
            bool empty = true;
            for (size_t word = 0; word < descriptorSize; word += 4) {
                empty = empty && Read(at + word, 4) == 0;
            }
            if (empty) {
                return;
            }
            names.push_back(NameAt(Read(at + nameAt, 4)));
        }
    }

    fs::path file_;
    std::string bytes_;
    uint32_t directoryCount_ = 0;
    size_t directories_ = 0;
    std::vector<Section> sections_;
    uint32_t symbolTable_ = 0;
    uint32_t symbolCount_ = 0;
    bool debugSections_ = false;
};

// Changes A to Z only, so the result does not depend on the locale and bytes outside ASCII stay as
// they are.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::optional<fs::path> FindDll(const std::string& name,
                                const std::vector<fs::path>& searchFolders) {
    const std::string wanted = AsciiLower(name);
    for (const fs::path& folder : searchFolders) {
        // A folder that cannot be listed sets `error`, which ends its loop, and the search goes on
        // with the next folder.
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (AsciiLower(it->path().filename().string()) == wanted &&
                it->is_regular_file(error)) {
                return it->path();
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> PeImportedDlls(const fs::path& file, uintmax_t largestFile) {
    return PeFile(file, largestFile).ImportedDlls();
}

bool PeCarriesSymbols(const fs::path& file) {
    return PeFile(file, kLargestPeFile).CarriesSymbols();
}

std::vector<fs::path> DllsOfProgram(const std::vector<fs::path>& programFiles,
                                    const std::vector<fs::path>& searchFolders) {
    std::vector<fs::path> found;
    std::set<std::string> seen;
    // The programs count as seen from the start, so a DLL given as a program is not returned again
    // when another file imports it.
    for (const fs::path& file : programFiles) {
        seen.insert(AsciiLower(file.filename().string()));
    }
    std::deque<fs::path> queue(programFiles.begin(), programFiles.end());
    while (!queue.empty()) {
        const fs::path file = queue.front();
        queue.pop_front();
        for (const std::string& name : PeImportedDlls(file)) {
            // A name is marked before it is searched for, so one found in no folder is looked up
            // only once, and DLLs that import each other do not keep the queue going.
            if (!seen.insert(AsciiLower(name)).second) {
                continue;
            }
            if (auto dll = FindDll(name, searchFolders)) {
                found.push_back(*dll);
                queue.push_back(*dll);
            }
        }
    }
    return found;
}

}  // namespace disctool
