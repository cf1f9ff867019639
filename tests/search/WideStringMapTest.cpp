/*
 * Holds WideStringMap to the behaviour of the generic persist reader: for the same file both must
 * give the same pairs, or both must fail. The helpers build streams byte by byte, including
 * malformed ones; a test writes them to a temporary folder, reads the file through FastPairs and
 * GenericPairs and compares the results. The direct flag is checked separately, because a correct
 * result alone does not show which way it was read.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/StreamBytes.h"
#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "search/WideStringMap.h"
#include "support/SearchTestSupport.h"

namespace search {
namespace {

using tests::MapStreamBytes;
using tests::TempFolder;
using tests::WidePairs;

// Stream pieces for files that our writer would never make.
std::string Int32(int32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF));
    }
    return out;
}
std::string Word(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
// Works on UTF-16 units, not characters: a character beyond the BMP goes out as its two
// surrogates.
std::string Units(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += Word(c);
    }
    return out;
}
// The length counts bytes, not units: "a" becomes 0F 00, 02 00 00 00, 61 00.
std::string Wide(const std::u16string& text) {
    return Word(15) + Int32(static_cast<int32_t>(text.size() * 2)) + Units(text);
}
// One byte of name length, the name, two version numbers and the entry count, which makes 17 bytes
// for DMap. The count is written as given, so it may disagree with the entries that follow.
std::string Head(int32_t count, const std::string& name = "DMap", int32_t own = 1,
                 int32_t map = 1) {
    return std::string(1, static_cast<char>(name.size())) + name + Int32(own) + Int32(map) +
           Int32(count);
}

// The map the generic reader makes of the file, or nullopt when it fails or is no DMap of
// wide-string pairs.
std::optional<WidePairs> GenericPairs(const std::filesystem::path& file) {
    try {
        persist::RegisterContainerClasses();
        const std::unique_ptr<persist::TObject> object = persist::ReadObjectFromFile(file);
        const auto* map = dynamic_cast<const persist::DMap*>(object.get());
        // Also taken for a nil object, since a dynamic_cast of a null pointer gives null.
        if (map == nullptr) {
            return std::nullopt;
        }
        WidePairs pairs;
        for (persist::DIterator it = map->Start(); !it.AtEnd(); it.Advance()) {
            pairs.emplace_back(it.Key().AsWideString(), it.Value().AsWideString());
        }
        return pairs;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A failed read leaves both defaults, so direct being false means either failure or a read through
// the generic reader; pairs tells which.
struct Read {
    std::optional<WidePairs> pairs;
    bool direct = false;
};

Read FastPairs(const std::filesystem::path& file) {
    Read read;
    try {
        persist::RegisterContainerClasses();
        const WideStringMap map = WideStringMap::ReadFile(file);
        WidePairs pairs;
        for (size_t i = 0; i < map.Size(); ++i) {
            pairs.emplace_back(map.Key(i), map.Value(i));
            // Holds only if keys are unique in the map: with a repeated key, Find could not return
            // both positions.
            EXPECT_EQ(map.Find(map.Key(i)), i);
        }
        // Set after the loop, so an exception on the way never leaves half a result.
        read.pairs = pairs;
        read.direct = map.ReadDirectly();
    } catch (const std::exception&) {
    }
    return read;
}

struct FileCase {
    const char* name;
    std::string bytes;
    bool direct;  // expected to be taken in without the generic reader
};

// Direct reading is expected for a DMap whose keys strictly ascend; bytes after the last entry do
// not matter. Unsorted or repeated keys must still give the generic result, only not directly. Of
// the cut files, 10 bytes end one byte into the second version number, and 30 bytes end inside the
// value's length, after 17 bytes of head, 8 of key and 2 of type word.
TEST(WideStringMap, SameMapOrFailureAsTheGenericReader) {
    const std::u16string longValue(10000, u'7');
    const FileCase cases[] = {
        {"sorted", MapStreamBytes("DMap", {{u"A", u"0001"}, {u"B", u"0002 0003"}}), true},
        {"empty strings", MapStreamBytes("DMap", {{u"", u""}, {u"A", u""}}), true},
        {"long value across buffers", MapStreamBytes("DMap", {{u"A", longValue}, {u"B", u"1"}}),
         true},
        {"trailing bytes", MapStreamBytes("DMap", {{u"A", u"1"}}) + "garbage", true},
        {"non-BMP and high units", MapStreamBytes("DMap", {{u"\U0001F600", u"\uFFFF"}}), true},
        {"unsorted", MapStreamBytes("DMap", {{u"b", u"1"}, {u"a", u"2"}}), false},
        {"repeated keys: last value wins",
         MapStreamBytes("DMap", {{u"b", u"1"}, {u"a", u"2"}, {u"b", u"3"}}), false},
        {"repeated adjacent", MapStreamBytes("DMap", {{u"a", u"1"}, {u"a", u"2"}}), false},
        {"case order", MapStreamBytes("DMap", {{u"ab", u"1"}, {u"Ab", u"2"}, {u"", u"3"}}), false},
        {"empty map", Head(0), false},
        {"negative count", Head(-5), false},
        {"multimap", MapStreamBytes("DMultiMap", {{u"a", u"1"}}), false},
        {"set", MapStreamBytes("DSet", {{u"a", u"1"}}), false},
        {"class name case", MapStreamBytes("dmap", {{u"a", u"1"}}), false},
        {"nil object", std::string(1, '\0'), false},
        {"empty file", "", false},
        {"truncated value", MapStreamBytes("DMap", {{u"a", u"0001"}}).substr(0, 30), false},
        {"truncated head", Head(1).substr(0, 10), false},
        {"count beyond entries", Head(1000) + Wide(u"a") + Wide(u"1"), false},
        {"8-bit value", Head(1) + Wide(u"a") + Word(11) + Int32(1) + "x", false},
        {"integer key", Head(1) + Word(0) + Int32(7) + Wide(u"1"), false},
        {"odd byte count", Head(1) + Word(15) + Int32(3) + "abc" + Wide(u"1"), false},
        {"negative byte count", Head(1) + Word(15) + Int32(-2) + Wide(u"1"), false},
        {"type word with high byte", Head(1) + Word(0x010F) + Wide(u"1"), false},
        {"own level version 2", Head(1, "DMap", 2) + Wide(u"a") + Wide(u"1"), false},
        {"map level version 2", Head(1, "DMap", 1, 2) + Wide(u"a") + Wide(u"1"), false},
    };
    for (const FileCase& c : cases) {
        TempFolder folder;
        const auto file = folder.Path() / "map.od";
        tests::WriteFile(file, c.bytes);
        const Read fast = FastPairs(file);
        // Two failures compare equal as nullopt, so this covers the malformed files as well.
        EXPECT_EQ(fast.pairs, GenericPairs(file)) << c.name;
        EXPECT_EQ(fast.direct, c.direct) << c.name;
    }
}

// The table above compares the two readers only with each other; this pins the actual result,
// where b keeps 3 and not 1.
TEST(WideStringMap, RepeatedKeysKeepTheLastValueInKeyOrder) {
    TempFolder folder;
    const auto file = folder.Path() / "map.od";
    tests::WriteFile(file, MapStreamBytes("DMap", {{u"b", u"1"}, {u"a", u"2"}, {u"b", u"3"}}));
    EXPECT_EQ(FastPairs(file).pairs, (WidePairs{{u"a", u"2"}, {u"b", u"3"}}));
}

// Large enough to be read in several chunks; cut inside a later chunk it must fail as a whole.
TEST(WideStringMap, LargeFileAcrossChunks) {
    WidePairs pairs;
    // Starting at 1000000 gives all numbers seven digits, so the keys ascend as text too and the
    // file qualifies for direct reading.
    for (int i = 0; i < 40000; ++i) {
        std::string digits = std::to_string(1000000 + i);
        pairs.emplace_back(std::u16string(u"K") + std::u16string(digits.begin(), digits.end()),
                           u"0001 0002a " + std::u16string(digits.begin(), digits.begin() + 4));
    }
    const std::string bytes = MapStreamBytes("DMap", pairs);
    ASSERT_GT(bytes.size(), 1500000u);
    TempFolder folder;
    const auto file = folder.Path() / "map.od";
    tests::WriteFile(file, bytes);
    const Read whole = FastPairs(file);
    EXPECT_TRUE(whole.direct);
    EXPECT_EQ(whole.pairs, pairs);
    // An entry takes 58 bytes, 22 of key and 36 of value. After the 17 bytes of head, this length
    // holds 20689 whole entries and the key of the next, whose value is missing.
    tests::WriteFile(file, bytes.substr(0, 1200001));
    const Read cut = FastPairs(file);
    EXPECT_EQ(cut.pairs, std::nullopt);
    EXPECT_EQ(cut.pairs, GenericPairs(file));
}

// The second path exists but is a folder, which must fail just as an absent file does.
TEST(WideStringMap, MissingFileFails) {
    TempFolder folder;
    EXPECT_ANY_THROW(WideStringMap::ReadFile(folder.Path() / "absent.od"));
    EXPECT_ANY_THROW(WideStringMap::ReadFile(folder.Path()));
}

}  // namespace
}  // namespace search
