/*
 * Checks two search structures against plain standard-library answers. A RevelationSet is filled
 * next to a std::set or intersected with another set, and has to list its numbers in code unit
 * order whichever of its two kinds they are. For the key block, keys are converted to UTF-16 or
 * UTF-8 units, appended to a block and scanned for a needle by each scan variant; the reported
 * indexes must equal those that std::basic_string::find gives on the same keys. Binary search in a
 * block is tested separately, on sorted keys.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "search/KeyBlock.h"
#include "search/RevelationSet.h"

namespace search {
namespace {

using Words = std::vector<std::u16string>;

TEST(RevelationSet, KeepsCodeUnitOrderAcrossUsualAndOtherNumbers) {
    // Usual numbers (four digits, optional a or b) are mixed with other strings that sort between
    // them: 00021 belongs after 0002 and before 0002a, so listing one kind after the other would
    // fail. 0002 comes twice and must count once.
    const Words inserted = {u"0010", u"0002b", u"12",    u"0002", u"0002a",  u"9999b", u"0001A",
                            u"0000", u"A",     u"00021", u"12 3", u"\u0100", u"0002",  u""};
    RevelationSet set;
    std::set<std::u16string> reference;
    for (const std::u16string& n : inserted) {
        set.Insert(n);
        reference.insert(n);
    }
    EXPECT_EQ(set.Numbers(), Words(reference.begin(), reference.end()));
    EXPECT_EQ(set.Size(), reference.size());
    EXPECT_FALSE(set.Empty());
}

TEST(RevelationSet, IntersectionKeepsCommonNumbersOfBothKinds) {
    RevelationSet left;
    RevelationSet right;
    for (const char16_t* n : {u"0001", u"0002a", u"x1", u"x2"}) {
        left.Insert(n);
    }
    for (const char16_t* n : {u"0002a", u"0003", u"x2", u"x3"}) {
        right.Insert(n);
    }
    left.IntersectWith(right);
    EXPECT_EQ(left.Numbers(), (Words{u"0002a", u"x2"}));
    // Intersecting with an empty set has to clear both kinds, here the usual 0002a and the other
    // x2.
    RevelationSet none;
    left.IntersectWith(none);
    EXPECT_TRUE(left.Empty());
    EXPECT_TRUE(left.Numbers().empty());
}

TEST(RevelationSet, UsualNumberIndexOnlyForFourDigitsAndLowerCaseSuffix) {
    // The expected values fit three slots per number, for no suffix, a and b: 9999b gives 9999 * 3
    // + 2 = 29999. Any other form gives -1.
    EXPECT_EQ(RevelationSet::UsualNumberIndex(u"0000"), 0);
    EXPECT_EQ(RevelationSet::UsualNumberIndex(u"0000b"), 2);
    EXPECT_EQ(RevelationSet::UsualNumberIndex(u"9999b"), 29999);
    for (const char16_t* n : {u"000", u"0000c", u"0000A", u"00000", u"a000", u"000a"}) {
        EXPECT_EQ(RevelationSet::UsualNumberIndex(n), -1) << std::u16string(n).size();
    }
}

// A UTF-16 text in the code units of a key block: itself, or UTF-8.
template <class Unit>
std::basic_string<Unit> InUnits(const std::u16string& text) {
    if constexpr (sizeof(Unit) == 2) {
        return text;
    } else {
        std::basic_string<Unit> utf8;
        // U+010C, for example, takes the two-byte branch and becomes C4 8C. A surrogate would be
        // encoded on its own as three bytes, which is not valid UTF-8.
        for (const char16_t c : text) {  // the tests' texts hold no surrogates
            if (c < 0x80) {
                utf8.push_back(static_cast<Unit>(c));
            } else if (c < 0x800) {
                utf8.push_back(static_cast<Unit>(0xC0 | (c >> 6)));
                utf8.push_back(static_cast<Unit>(0x80 | (c & 0x3F)));
            } else {
                utf8.push_back(static_cast<Unit>(0xE0 | (c >> 12)));
                utf8.push_back(static_cast<Unit>(0x80 | ((c >> 6) & 0x3F)));
                utf8.push_back(static_cast<Unit>(0x80 | (c & 0x3F)));
            }
        }
        return utf8;
    }
}

// Indexes of the keys containing needle, by std::basic_string::find.
template <class Unit>
std::vector<size_t> NaiveMatches(const std::vector<std::basic_string<Unit>>& keys,
                                 const std::basic_string<Unit>& needle) {
    std::vector<size_t> found;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].find(needle) != std::basic_string<Unit>::npos) {
            found.push_back(i);
        }
    }
    return found;
}

template <class Unit>
std::vector<size_t> BlockMatches(const BasicKeyBlock<Unit>& block,
                                 const std::basic_string<Unit>& needle) {
    std::vector<size_t> found;
    // The indexes are kept as reported, so comparing with NaiveMatches also demands ascending
    // order and one report per key, even where the needle occurs in a key several times.
    block.ForEachKeyContaining(needle, [&](size_t i) { found.push_back(i); });
    return found;
}

template <class Unit>
BasicKeyBlock<Unit> BlockOf(const std::vector<std::basic_string<Unit>>& keys) {
    BasicKeyBlock<Unit> block;
    for (const auto& key : keys) {
        block.Append(key);
    }
    return block;
}

template <class Unit>
std::vector<std::basic_string<Unit>> AllInUnits(const Words& words) {
    std::vector<std::basic_string<Unit>> converted;
    for (const std::u16string& word : words) {
        converted.push_back(InUnits<Unit>(word));
    }
    return converted;
}

// Each BasicKeyBlock instantiation has its own Scan type, so the typed tests cast these values;
// that needs the enumerators to have the same values in both.
const KeyBlock::Scan kScans[] = {KeyBlock::Scan::Best, KeyBlock::Scan::Scalar, KeyBlock::Scan::Sse2,
                                 KeyBlock::Scan::Avx2};

// The keys of a map (UTF-16) and their folds (UTF-8) are scanned alike.
template <class Unit>
class KeyBlockScan : public testing::Test {};
using UnitTypes = testing::Types<char16_t, char8_t>;
TYPED_TEST_SUITE(KeyBlockScan, UnitTypes);

// XA followed by BC, and AB followed by CABX, would yield a false ABC if the scan ran over a key's
// end. BCA would even reach across the empty key between BC and AB.
TYPED_TEST(KeyBlockScan, MatchesNeverSpanTwoKeys) {
    using Unit = TypeParam;
    // "ABC" spans the boundaries of the first keys; only the last key holds it.
    const auto keys =
        AllInUnits<Unit>({u"", u"XA", u"BC", u"", u"AB", u"CABX", u"ZZZZZZZZZZZZZZZZZZZABC",
                          u"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZABC"});
    BasicKeyBlock<Unit> block = BlockOf(keys);
    for (const auto scan : kScans) {
        block.UseScan(static_cast<typename BasicKeyBlock<Unit>::Scan>(scan));
        for (const std::u16string needle : {u"ABC", u"A", u"AB", u"BCA", u"Z", u"ZZZZZZZZZZ", u"X",
                                            u"ZZZZZZZZZZZZZZZZZZZABC", u"QQ", u"CABXZ"}) {
            EXPECT_EQ(BlockMatches(block, InUnits<Unit>(needle)),
                      NaiveMatches(keys, InUnits<Unit>(needle)))
                << std::string(needle.begin(), needle.end()) << " scan " << int(scan);
        }
        // An empty needle is contained in each key, the empty ones included.
        EXPECT_EQ(BlockMatches(block, std::basic_string<Unit>()).size(), keys.size());
    }
}

TYPED_TEST(KeyBlockScan, ScanAgreesWithFindOnRandomKeys) {
    using Unit = TypeParam;
    // The fixed seed gives the same keys and needles on each run, so a failing round can be
    // repeated.
    std::mt19937 random(99);
    // The small alphabet makes matches and near matches frequent. In UTF-8, U+010C and U+0100
    // share their first byte C4, and U+00FF and U+FFFF their last byte BF, so a match on part of a
    // character is no match.
    const std::u16string alphabet = u"ABCIMAČ\u0100\u00FF\uFFFF";
    Words words(3000);
    for (std::u16string& key : words) {
        key.resize(random() % 12);
        for (char16_t& c : key) {
            c = alphabet[random() % alphabet.size()];
        }
    }
    const auto keys = AllInUnits<Unit>(words);
    BasicKeyBlock<Unit> block = BlockOf(keys);
    for (int round = 0; round < 300; ++round) {
        std::u16string needle(1 + random() % 4, u' ');
        for (char16_t& c : needle) {
            c = alphabet[random() % alphabet.size()];
        }
        const std::vector<size_t> expected = NaiveMatches(keys, InUnits<Unit>(needle));
        for (const auto scan : kScans) {
            block.UseScan(static_cast<typename BasicKeyBlock<Unit>::Scan>(scan));
            ASSERT_EQ(BlockMatches(block, InUnits<Unit>(needle)), expected)
                << round << " scan " << int(scan);
        }
    }
}

TEST(KeyBlock, FindsKeysByBinarySearch) {
    // Find needs the keys in ascending code unit order, as here. A missing key gives the number of
    // keys, which for an empty block is 0.
    const Words keys = {u"", u"0001", u"0001a", u"0002", u"Z", u"a"};
    const KeyBlock block = BlockOf(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(block.Find(keys[i]), i);
    }
    EXPECT_EQ(block.Find(u"0001b"), keys.size());
    EXPECT_EQ(block.Find(u"A"), keys.size());
    EXPECT_EQ(KeyBlock().Find(u""), 0u);
}

}  // namespace
}  // namespace search
