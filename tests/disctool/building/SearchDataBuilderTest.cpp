// The word and title indexes that the pages give, read and parsed as disctool index and
// disctool build read them (FindRevelationPages, ReadPagesInOrder, SearchDataBuilder).
#include "tools/disctool/building/SearchDataBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "common/BoundedRun.h"
#include "common/DiscBuilder.h"
#include "persist/Containers.h"
#include "platform/CodePage.h"
#include "tools/disctool/building/ParallelPages.h"
#include "tools/disctool/building/RevelationPages.h"

namespace tests {
namespace {

using namespace std::chrono_literals;
using Map = std::map<std::string, std::string>;

constexpr int64_t kMiB = 1024 * 1024;

// A map of wide strings, each in UTF-8.
Map Entries(const persist::DMap& map) {
    Map entries;
    for (persist::DIterator at = map.Start(); !at.AtEnd(); at.Advance()) {
        entries[platform::ToSystemCodePage(at.Key().AsWideString())] =
            platform::ToSystemCodePage(at.Value().AsWideString());
    }
    return entries;
}

// Pages that a parser may choke on: the index holds their words and titles all the same, in
// little time and memory (each case in a child process under a time and memory bound).
TEST(IndexOfOddPages, WordsAndTitles) {
    auto repeated = [](std::string_view text, size_t times) {
        std::string result;
        result.reserve(text.size() * times);
        for (size_t i = 0; i < times; ++i) {
            result += text;
        }
        return result;
    };
    struct Case {
        const char* name;
        std::string page;
        Map words;
        Map titles;
    };
    const Case cases[] = {
        {"elements nested half a million deep",
         "<title>Duboko</title><p>dubina " + repeated("<span>", 500000) + "kraj",
         {{"DUBINA", "0001"}, {"DUBOKO", "0001"}, {"KRAJ", "0001"}},
         {{"0001", "Duboko"}}},
        // Each nesting mistake is a parse error; a parser that kept a record of each would
        // need memory by the square of the depth.
        {"a small page of nesting mistakes",
         "<title>Greške</title><p>dubina " + repeated("<q>", 20000) + "kraj",
         {{"DUBINA", "0001"}, {"GREŠKE", "0001"}, {"KRAJ", "0001"}},
         {{"0001", "Greške"}}},
        // A declaration read through ASCII cannot be true of UTF-16: such a page is UTF-8.
        {"a page declaring UTF-16 in a meta element",
         "<meta charset=\"utf-16\"><title>Naslov</title><p>riječ",
         {{"NASLOV", "0001"}, {"RIJEČ", "0001"}},
         {{"0001", "Naslov"}}},
        // The title of an inline drawing is not the page's.
        {"a drawing's title only",
         "<p>slika <svg><title>Crtež</title></svg>",
         {{"CRTEŽ", "0001"}, {"SLIKA", "0001"}},
         {}},
        {"a drawing's title before the page's",
         "<svg><title>Crtež</title></svg><title>Pravi</title>",
         {{"CRTEŽ", "0001"}, {"PRAVI", "0001"}},
         {{"0001", "Pravi"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscBuilder disc;
        disc.Write("Lumora/HTML/0/0001.html", c.page);
        const auto result = RunBounded(Bounds{60s, 1024 * kMiB}, [&]() -> std::string {
            disctool::SearchDataBuilder builder;
            disctool::ReadPagesInOrder(
                disctool::FindRevelationPages(disc.Root()),
                [&](const disctool::RevelationPage& page, disctool::PageWords&& words) {
                    builder.AddPageWords(page.number, std::move(words));
                });
            const Map words = Entries(*builder.WordIndex());
            const Map titles = Entries(*builder.TitleIndex());
            if (words != c.words || titles != c.titles) {
                return "words " + ::testing::PrintToString(words) + ", titles " +
                       ::testing::PrintToString(titles);
            }
            return "";
        });
        EXPECT_TRUE(result.Passed()) << result;
    }
}

}  // namespace
}  // namespace tests
