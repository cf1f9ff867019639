/*
 * Checks the two structures behind the fast search: the set of revelation numbers and the block of
 * keys scanned for a word. Each is compared with a simple standard-library counterpart, std::set
 * for the numbers and std::u16string::find for the scan. The scan tests repeat every needle with
 * each scan variant, so all of them must give the same matches.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "search/KeyBlock.h"
#include "search/RevelationSet.h"

namespace search {
namespace {

using Words = std::vector<std::u16string>;

// Other numbers must be merged between the usual ones, not appended: 00021 belongs after 0002 and
// before 0002a. The repeated 0002 counts once, so 14 insertions leave 13 numbers.
TEST(RevelationSet, KeepsCodeUnitOrderAcrossUsualAndOtherNumbers) {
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

// The left set is changed in place. Of the usual numbers 0002a is common, of the others x2, so
// both kinds have to be intersected.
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
    RevelationSet none;
    left.IntersectWith(none);
    EXPECT_TRUE(left.Empty());
    EXPECT_TRUE(left.Numbers().empty());
}

// The index is three times the four digits plus 0, 1 or 2 for no suffix, a or b: 9999b gives 29997
// + 2 = 29999. This follows code-unit order; -1 marks a number of the other kind.
TEST(RevelationSet, UsualNumberIndexOnlyForFourDigitsAndLowerCaseSuffix) {
    EXPECT_EQ(RevelationSet::UsualNumberIndex(u"0000"), 0);
    EXPECT_EQ(RevelationSet::UsualNumberIndex(u"0000b"), 2);
    EXPECT_EQ(RevelationSet::UsualNumberIndex(u"9999b"), 29999);
    for (const char16_t* n : {u"000", u"0000c", u"0000A", u"00000", u"a000", u"000a"}) {
        EXPECT_EQ(RevelationSet::UsualNumberIndex(n), -1) << std::u16string(n).size();
    }
}

// Indexes of the keys containing needle, by std::u16string::find.
std::vector<size_t> NaiveMatches(const Words& keys, const std::u16string& needle) {
    std::vector<size_t> found;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].find(needle) != std::u16string::npos) {
            found.push_back(i);
        }
    }
    return found;
}

// Comparing this list with NaiveMatches also demands ascending indexes and one call per key, even
// where the needle occurs in a key several times.
std::vector<size_t> BlockMatches(const KeyBlock& block, const std::u16string& needle) {
    std::vector<size_t> found;
    block.ForEachKeyContaining(needle, [&](size_t i) { found.push_back(i); });
    return found;
}

KeyBlock BlockOf(const Words& keys) {
    KeyBlock block;
    for (const std::u16string& key : keys) {
        block.Append(key);
    }
    return block;
}

const KeyBlock::Scan kScans[] = {KeyBlock::Scan::Best, KeyBlock::Scan::Scalar, KeyBlock::Scan::Sse2,
                                 KeyBlock::Scan::Avx2};

TEST(KeyBlock, MatchesNeverSpanTwoKeys) {
    // "ABC" spans the boundaries of the first keys; only the last key holds it.
    const Words keys = {u"", u"XA", u"BC", u"", u"AB", u"CABX", u"ZZZZZZZZZZZZZZZZZZZABC"};
    KeyBlock block = BlockOf(keys);
    for (const KeyBlock::Scan scan : kScans) {
        block.UseScan(scan);
        for (const std::u16string needle : {u"ABC", u"A", u"AB", u"BCA", u"Z", u"ZZZZZZZZZZ", u"X",
                                            u"ZZZZZZZZZZZZZZZZZZZABC", u"QQ", u"CABXZ"}) {
            EXPECT_EQ(BlockMatches(block, needle), NaiveMatches(keys, needle))
                << std::string(needle.begin(), needle.end()) << " scan " << int(scan);
        }
        // An empty needle is held by every key, the empty ones included.
        EXPECT_EQ(BlockMatches(block, u"").size(), keys.size());
    }
}

TEST(KeyBlock, ScanAgreesWithFindOnRandomKeys) {
    std::mt19937 random(99);
    // Some of these units consist of bytes that are all zeros or all ones, so a scan that matched
    // at an odd byte offset would differ from find.
    const std::u16string alphabet = u"ABCIMAČ\u0100\u00FF\uFFFF";
    Words keys(3000);
    for (std::u16string& key : keys) {
        key.resize(random() % 12);
        for (char16_t& c : key) {
            c = alphabet[random() % alphabet.size()];
        }
    }
    KeyBlock block = BlockOf(keys);
    for (int round = 0; round < 300; ++round) {
        std::u16string needle(1 + random() % 4, u' ');
        for (char16_t& c : needle) {
            c = alphabet[random() % alphabet.size()];
        }
        const std::vector<size_t> expected = NaiveMatches(keys, needle);
        for (const KeyBlock::Scan scan : kScans) {
            block.UseScan(scan);
            ASSERT_EQ(BlockMatches(block, needle), expected) << round << " scan " << int(scan);
        }
    }
}

// Find needs the keys appended in ascending code-unit order, where Z comes before a. A missing key
// gives the number of keys, so 0 from an empty block means not found, while 0 from the block above
// is its empty key.
TEST(KeyBlock, FindsKeysByBinarySearch) {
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
