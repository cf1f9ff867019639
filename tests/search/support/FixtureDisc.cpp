/*
 * Makes the files that a search disc needs, in two ways. MapStreamBytes lays out a container
 * stream by hand, so it can hold repeats, disorder or another class name, while WriteWideMap and
 * WriteWideSet fill real containers and leave the layout to persist. The FixtureDisc constructor
 * uses the second way for its three files; the theme table is written only on request.
 */
#include "FixtureDisc.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "persist/Containers.h"
#include "persist/ObjStream.h"

namespace search::testing {

namespace {

void PutInt32(std::string& out, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
}

// Type word 15, the length in bytes, then the units low byte first: "AB" gives 0F 00, 04 00 00 00,
// 41 00 42 00.
void PutWideString(std::string& out, const std::u16string& text) {
    out.push_back(15);
    out.push_back(0);
    PutInt32(out, static_cast<int32_t>(text.size() * 2));
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
}

}  // namespace

std::string MapStreamBytes(const std::string& className, const WidePairs& pairs) {
    std::string out;
    // The length has a single byte, so a class name may have at most 255 characters.
    out.push_back(static_cast<char>(className.size()));
    out += className;
    PutInt32(out, 1);  // own level
    PutInt32(out, 1);  // map level
    PutInt32(out, static_cast<int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) {
        PutWideString(out, key);
        PutWideString(out, value);
    }
    return out;
}

void WriteWideMap(const std::filesystem::path& file, const WidePairs& pairs) {
    persist::RegisterContainerClasses();
    persist::DMap map;
    for (const auto& [key, value] : pairs) {
        map.Put(persist::Atom::WideString(key), persist::Atom::WideString(value));
    }
    persist::WriteObjectToFile(file, &map);
}

void WriteWideSet(const std::filesystem::path& file, const std::vector<std::u16string>& words) {
    persist::RegisterContainerClasses();
    persist::DSet set;
    for (const std::u16string& word : words) {
        set.Add(persist::Atom::WideString(word));
    }
    persist::WriteObjectToFile(file, &set);
}

// The folder member is constructed before this body runs, so Root() is already usable here.
FixtureDisc::FixtureDisc(const WidePairs& index, const WidePairs& titles,
                         const std::vector<std::u16string>& stopWords) {
    WriteWideMap(Root() / "rv.od", index);
    WriteWideMap(Root() / "rvt.od", titles);
    WriteWideSet(Root() / "rvs.od", stopWords);
}

void FixtureDisc::WriteThemeFile(const std::string& utf8Bytes) const {
    WriteFile(Root() / "Lumora" / "HTML" / "themen.tab", utf8Bytes);
}

}  // namespace search::testing
