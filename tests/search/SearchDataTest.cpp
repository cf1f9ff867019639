/*
 * Checks how SearchData loads the word index, the title index and the stop words: on the first
 * request, once when it succeeds, again after a failure, and with one report to the handler per
 * failed load. The fixture tests share a good disc and change its files before or between calls to
 * the getters. The failure tests build a disc of their own, spoil one file and then construct the
 * search data over it, so the handler's count belongs to that one load.
 */
#include <gtest/gtest.h>

#include "common/StreamBytes.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/SearchData.h"
#include "support/SearchDataFixture.h"
#include "support/SearchTestSupport.h"

namespace search {
namespace {

using tests::CountingHandler;

using tests::DiscBuilder;
using tests::MapStreamBytes;

class SearchDataTest : public tests::SearchDataFixture {
protected:
    // The stop words are given as UND, DIE, out of order on purpose: the logging test expects DIE
    // first, which it could not tell from input order if they were given sorted.
    SearchDataTest()
        : SearchDataFixture({{u"ABC", u"0001"}}, {{u"0001", u"Naslov"}}, {u"UND", u"DIE"}) {}

    std::filesystem::path File(const char* name) const { return disc_.Root() / name; }
};

TEST_F(SearchDataTest, LoadsEachFileOnceAndKeepsIt) {
    const WordIndex* index = data_.GetWordIndex();
    const TitleIndex* titles = data_.GetTitleIndex();
    const StopWordSet* stopWords = data_.GetStopWordSet();
    ASSERT_NE(index, nullptr);
    ASSERT_NE(titles, nullptr);
    ASSERT_NE(stopWords, nullptr);
    EXPECT_EQ(index->Key(0), u"ABC");
    EXPECT_EQ(titles->Value(0), u"Naslov");
    EXPECT_TRUE(stopWords->Contains(u"UND"));
    EXPECT_FALSE(stopWords->Contains(u"und"));

    // With the files gone, the getters can answer only from what they hold. Equal pointers show
    // that the containers were neither reloaded nor moved, so callers may keep them while the
    // search data live.
    for (const char* name : {"rv.od", "rvt.od", "rvs.od"}) {
        std::filesystem::remove(File(name));
    }
    EXPECT_EQ(data_.GetWordIndex(), index);
    EXPECT_EQ(data_.GetTitleIndex(), titles);
    EXPECT_EQ(data_.GetStopWordSet(), stopWords);
    EXPECT_EQ(handler_.reports, 0);
}

// The second call must add no events, so the two expected messages also prove that logging belongs
// to loading and not to each request.
TEST_F(SearchDataTest, StopWordsAreLoggedInSetOrderOnFirstLoadOnly) {
    ASSERT_NE(data_.GetStopWordSet(), nullptr);
    ASSERT_NE(data_.GetStopWordSet(), nullptr);
    using Kind = platform::DiagnosticEvent::Kind;
    const std::vector<platform::DiagnosticEvent> expected = {{Kind::Message, "DIE", ""},
                                                             {Kind::Message, "UND", ""}};
    EXPECT_EQ(sink_->Events(), expected);
}

TEST_F(SearchDataTest, FilesAreFoundWithoutRegardToLetterCase) {
    std::filesystem::rename(File("rv.od"), File("RV.OD"));
    EXPECT_NE(data_.GetWordIndex(), nullptr);
    EXPECT_EQ(handler_.reports, 0);
}

// One way to spoil a file; the name appears only in the failure messages.
struct BrokenFile {
    const char* name;
    std::string bytes;  // empty: the file is removed
};

// Every way each of the three files can fail reports once and gives no container.
TEST(SearchDataLoadFailure, MissingDamagedOrWrongClassFiles) {
    // The damaged row drops the last three bytes of this map, so its head is intact and reading
    // fails only near the end of the last value.
    const std::string wordMap = MapStreamBytes("DMap", {{u"ABC", u"0001"}});
    const std::string setBytes = MapStreamBytes("DSet", {{u"ABC", u""}});
    const BrokenFile brokenFiles[] = {
        {"missing", ""},
        {"damaged", wordMap.substr(0, wordMap.size() - 3)},
        {"set instead of a map", setBytes},
        {"multimap", MapStreamBytes("DMultiMap", {{u"ABC", u"0001"}})},
        {"garbage", "this is no object stream"},
    };
    for (const char* target : {"rv.od", "rvt.od", "rvs.od"}) {
        for (const BrokenFile& broken : brokenFiles) {
            // A map is the wrong class for the stop words.
            const std::string bytes = std::string(target) == "rvs.od" && broken.bytes == setBytes
                                          ? wordMap
                                          : broken.bytes;
            // A fresh disc for each of the 15 combinations leaves the other two files good, so the
            // single report can come only from the target.
            DiscBuilder disc = tests::SearchDisc({{u"ABC", u"0001"}}, {{u"0001", u"x"}}, {u"UND"});
            if (bytes.empty()) {
                std::filesystem::remove(disc.Root() / target);
            } else {
                tests::WriteFile(disc.Root() / target, bytes);
            }
            platform::DiscFileSystem fileSystem(disc.Root());
            platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
            CountingHandler handler;
            SearchData data(fileSystem, channel, handler);
            // The three getters return different types; an untyped pointer lets one check serve
            // them all.
            const void* loaded = nullptr;
            if (std::string(target) == "rv.od") {
                loaded = data.GetWordIndex();
            } else if (std::string(target) == "rvt.od") {
                loaded = data.GetTitleIndex();
            } else {
                loaded = data.GetStopWordSet();
            }
            EXPECT_EQ(loaded, nullptr) << target << ": " << broken.name;
            EXPECT_EQ(handler.reports, 1) << target << ": " << broken.name;
        }
    }
}

// The class is the right one here, so it is the type of the entry that must make the load fail.
// The byte pieces containing zeros are built with explicit lengths, because a plain literal would
// end at its first zero. The six zero bytes at the end are a type word of 0 and a four-byte 0.
TEST(SearchDataLoadFailure, StopWordThatIsNoWideStringFails) {
    DiscBuilder disc = tests::SearchDisc({{u"ABC", u"0001"}}, {}, {});
    // A set of one 8-bit string: type word 11, length 3, "UND", then the integer 0.
    std::string bytes = std::string("\x04") + "DSet" +
                        std::string("\x01\0\0\0\x01\0\0\0\x01\0\0\0", 12) +
                        std::string("\x0B\0\x03\0\0\0", 6) + "UND" + std::string(6, '\0');
    tests::WriteFile(disc.Root() / "rvs.od", bytes);
    platform::DiscFileSystem fileSystem(disc.Root());
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    CountingHandler handler;
    SearchData data(fileSystem, channel, handler);
    EXPECT_EQ(data.GetStopWordSet(), nullptr);
    EXPECT_EQ(handler.reports, 1);
}

// A failed load is not remembered: once the file is back, the same object loads it. The count
// stays 1 because the second, successful call reports nothing.
TEST(SearchDataLoadFailure, TriesAgainAfterAFailure) {
    DiscBuilder disc = tests::SearchDisc({{u"ABC", u"0001"}}, {}, {});
    const auto file = disc.Root() / "rv.od";
    const auto kept = disc.Root() / "kept.od";
    std::filesystem::rename(file, kept);
    platform::DiscFileSystem fileSystem(disc.Root());
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    CountingHandler handler;
    SearchData data(fileSystem, channel, handler);
    EXPECT_EQ(data.GetWordIndex(), nullptr);
    std::filesystem::rename(kept, file);
    EXPECT_NE(data.GetWordIndex(), nullptr);
    EXPECT_EQ(handler.reports, 1);
}

}  // namespace
}  // namespace search
