/*
 * Follows an ELF file from its header to the program headers, and from the dynamic segment to the
 * string table, to collect the interpreter, the needed libraries and the search path. Reads go
 * through ElfFile, which checks each range against the file's size, because the offsets come from
 * the file itself. Whatever does not fit ends in an exception that names the file.
 */
#include "tools/disctool/building/ElfImage.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace disctool {
namespace {

class ElfFile {
public:
    explicit ElfFile(const std::filesystem::path& file) : file_(file), in_(file, std::ios::binary) {
        if (!in_) {
            throw std::runtime_error("cannot read " + file.string());
        }
        in_.seekg(0, std::ios::end);
        size_ = static_cast<uint64_t>(in_.tellg());
    }

    // Copies the bytes as they lie in the file, without changing their order, so T must be a plain
    // structure and the host little-endian like the files accepted here.
    template <typename T>
    T Read(uint64_t offset) {
        T value{};
        ReadBytes(offset, &value, sizeof value);
        return value;
    }

    std::string ReadText(uint64_t offset, uint64_t limit) {
        std::string text;
        // The limit is exclusive, and a text with no null before it is refused instead of being
        // cut short.
        for (uint64_t at = offset; at < limit; ++at) {
            const char c = Read<char>(at);
            if (c == '\0') {
                return text;
            }
            text.push_back(c);
        }
        Fail("a name runs past its string table");
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(file_.string() + " is no shared library or program of this " +
                                 "machine: " + what);
    }

private:
    void ReadBytes(uint64_t offset, void* into, size_t count) {
        // Comparing with size_ - offset avoids the sum offset + count, which could wrap round for
        // a huge offset. With 100 bytes in the file, offset 96 and count 8 fail, since 8 > 4.
        if (offset > size_ || count > size_ - offset) {
            Fail("it is too short");
        }
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
        if (!in_) {
            Fail("it cannot be read");
        }
    }

    std::filesystem::path file_;
    std::ifstream in_;
    uint64_t size_ = 0;
};

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        // Without a further colon the end becomes the text's size, so start passes it and the loop
        // ends. Empty parts are dropped: "/a::/b" gives "/a" and "/b".
        const size_t end = std::min(path.find(':', start), path.size());
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

ElfDependencies ReadElfDependencies(const std::filesystem::path& file) {
    ElfFile elf(file);
    // The whole header is read before its magic is looked at, so a file shorter than the header
    // fails as too short.
    const auto header = elf.Read<Elf64_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        elf.Fail("no ELF header");
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_machine != EM_X86_64) {
        elf.Fail("not built for x86-64");
    }
    ElfDependencies result;
    std::vector<Elf64_Phdr> loads;
    std::optional<Elf64_Phdr> dynamic;
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        // The stride is the entry size the file states, not sizeof(Elf64_Phdr), and the product is
        // formed in 64 bits.
        const auto segment =
            elf.Read<Elf64_Phdr>(header.e_phoff + uint64_t{i} * header.e_phentsize);
        if (segment.p_type == PT_LOAD) {
            loads.push_back(segment);
        } else if (segment.p_type == PT_DYNAMIC) {
            dynamic = segment;
        } else if (segment.p_type == PT_INTERP) {
            result.interpreter =
                elf.ReadText(segment.p_offset, segment.p_offset + segment.p_filesz);
        }
    }
    if (!dynamic) {
        return result;  // linked statically: it needs nothing
    }
    // The string table is named by its address in memory; the loaded segments map it back.
    auto fileOffset = [&](uint64_t address) {
        for (const Elf64_Phdr& load : loads) {
            // Only p_filesz counts, since the memory of a segment beyond it has no bytes in the
            // file. With p_vaddr 0x2000 and p_offset 0x1000, address 0x2010 maps to offset 0x1010.
            if (address >= load.p_vaddr && address - load.p_vaddr < load.p_filesz) {
                return load.p_offset + (address - load.p_vaddr);
            }
        }
        elf.Fail("its string table lies outside the file");
    };
    std::vector<Elf64_Dyn> entries;
    for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->p_filesz; at += sizeof(Elf64_Dyn)) {
        const auto entry = elf.Read<Elf64_Dyn>(dynamic->p_offset + at);
        if (entry.d_tag == DT_NULL) {
            break;
        }
        entries.push_back(entry);
    }
    uint64_t strtab = 0, strsz = 0;
    // Entries may come in any order, so the table's place and size are gathered in a pass of their
    // own before a name is resolved.
    for (const Elf64_Dyn& entry : entries) {
        if (entry.d_tag == DT_STRTAB) {
            strtab = fileOffset(entry.d_un.d_ptr);
        } else if (entry.d_tag == DT_STRSZ) {
            strsz = entry.d_un.d_val;
        }
    }
    if (strtab == 0) {
        elf.Fail("its dynamic section has no string table");
    }
    std::string runpath, rpath;
    for (const Elf64_Dyn& entry : entries) {
        if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) {
            continue;
        }
        // Without a DT_STRSZ entry strsz is still 0, and any name is refused here.
        if (entry.d_un.d_val >= strsz) {
            elf.Fail("a name lies outside its string table");
        }
        std::string text = elf.ReadText(strtab + entry.d_un.d_val, strtab + strsz);
        if (entry.d_tag == DT_NEEDED) {
            result.needed.push_back(std::move(text));
        } else if (entry.d_tag == DT_RUNPATH) {
            runpath = std::move(text);
        } else {
            rpath = std::move(text);
        }
    }
    // An empty DT_RUNPATH is treated like an absent one, so DT_RPATH is used then too.
    result.searchPath = SplitPath(runpath.empty() ? rpath : runpath);
    return result;
}

}  // namespace disctool
