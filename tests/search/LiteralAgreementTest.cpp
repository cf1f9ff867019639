// The fast index and search against the literal walk over the generic map, on index files full
// of the odd things a file may hold: keys with blanks, TABs, control characters, U+2028, lone
// surrogates and empty keys; values with numbers of every length, TABs that end the list, a last
// number cut short; repeated and unsorted keys.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "common/StreamBytes.h"
#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/DiagnosticChannel.h"
#include "search/FulltextSearch.h"
#include "search/WideStringMap.h"
#include "support/LiteralSearch.h"
#include "support/SearchTestSupport.h"
#include "texts/UiTexts.h"

namespace search {
namespace {

using tests::WidePairs;
using Words = std::vector<std::u16string>;

const std::u16string kKeyUnits = u"ABIMABIMČ a\t\x01\u2028\xD800\xDC00";
const std::u16string kValueUnits = u"0000000001111111223456789aabbA \t\x01\u2028\xD800";

std::u16string RandomText(std::mt19937& random, const std::u16string& units, size_t maxLength) {
    std::u16string text(random() % (maxLength + 1), u' ');
    for (char16_t& c : text) {
        c = units[random() % units.size()];
    }
    return text;
}

// Pairs in stream order: sorted and unique (the layout our tools write), or as they come.
WidePairs RandomPairs(std::mt19937& random, bool sorted, size_t maxKey, size_t maxValue) {
    WidePairs pairs(random() % 40);
    for (auto& [key, value] : pairs) {
        key = RandomText(random, kKeyUnits, maxKey);
        value = RandomText(random, kValueUnits, maxValue);
    }
    if (sorted) {
        std::map<std::u16string, std::u16string> unique(pairs.begin(), pairs.end());
        pairs.assign(unique.begin(), unique.end());
    }
    return pairs;
}

const persist::DMap& AsMap(const std::unique_ptr<persist::TObject>& object) {
    return dynamic_cast<const persist::DMap&>(*object);
}

// The result lines as the result window makes them, looked up in the generic title map.
Words LiteralLines(const persist::DMap& titles, const std::set<std::u16string>& numbers) {
    Words lines;
    for (const std::u16string& number : numbers) {
        const persist::DIterator it = titles.Find(persist::Atom::WideString(number));
        lines.push_back(number + u" " +
                        (it.AtEnd() ? texts::Texts().txtNotTranslated : it.Value().AsWideString()));
    }
    return lines;
}

TEST(LiteralAgreement, OddIndexFilesGiveTheSameNumbersLinesAndEvents) {
    persist::RegisterContainerClasses();
    std::mt19937 random(2024);
    int directReads = 0;
    for (int round = 0; round < 300; ++round) {
        const bool sorted = round % 2 == 0;
        tests::TempFolder folder;
        tests::WriteFile(folder.Path() / "rv.od",
                         tests::MapStreamBytes("DMap", RandomPairs(random, sorted, 6, 30)));
        tests::WriteFile(folder.Path() / "rvt.od",
                         tests::MapStreamBytes("DMap", RandomPairs(random, sorted, 5, 8)));
        const auto genericIndex = persist::ReadObjectFromFile(folder.Path() / "rv.od");
        const auto genericTitles = persist::ReadObjectFromFile(folder.Path() / "rvt.od");
        const WideStringMap index = WideStringMap::ReadFile(folder.Path() / "rv.od");
        const WideStringMap titles = WideStringMap::ReadFile(folder.Path() / "rvt.od");
        directReads += index.ReadDirectly() ? 1 : 0;
        for (int query = 0; query < 20; ++query) {
            Words words(1 + random() % 3);
            for (std::u16string& word : words) {
                do {
                    word = RandomText(random, kKeyUnits, 3);
                } while (word.empty());
            }
            auto literalSink = std::make_shared<platform::MemorySink>();
            auto fastSink = std::make_shared<platform::MemorySink>();
            platform::DiagnosticChannel literalChannel(literalSink);
            platform::DiagnosticChannel fastChannel(fastSink);
            const std::set<std::u16string> expected =
                tests::LiteralFulltextSearch(AsMap(genericIndex), words, literalChannel);
            const Words numbers = FindRevelations(index, words, fastChannel).Numbers();
            ASSERT_EQ(numbers, Words(expected.begin(), expected.end())) << "round " << round;
            ASSERT_EQ(fastSink->Events(), literalSink->Events()) << "round " << round;
            ASSERT_EQ(RevelationLines(titles, numbers),
                      LiteralLines(AsMap(genericTitles), expected))
                << "round " << round;
        }
    }
    // Both readers took part: the direct one on the sorted files, the generic one on the rest.
    EXPECT_GT(directReads, 100);
    EXPECT_LT(directReads, 300);
}

}  // namespace
}  // namespace search
