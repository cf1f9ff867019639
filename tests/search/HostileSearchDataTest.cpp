// Search data that are well-formed and hostile: special files and links in place of the data
// files, inputs far larger than any real disc holds, theme lists of extreme length. Each case
// runs in a child process under a time and memory bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "common/BoundedRun.h"
#include "common/StreamBytes.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "platform/Error.h"
#include "search/SearchData.h"
#include "search/ThemeSearch.h"
#include "support/SearchTestSupport.h"

namespace search {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Bounds;
using tests::CountingHandler;
using tests::DiscBuilder;
using tests::RunBounded;

constexpr int64_t kMiB = 1024 * 1024;

enum class Loader { WordIndex, TitleIndex, StopWords, Themes };

const char* FileOf(Loader loader) {
    switch (loader) {
        case Loader::WordIndex:
            return "rv.od";
        case Loader::TitleIndex:
            return "rvt.od";
        case Loader::StopWords:
            return "rvs.od";
        case Loader::Themes:
            return "Lumora/HTML/themen.tab";
    }
    return "";
}

// Loads one part of the search data of the disc at `root`: "" when it loaded (`loads`) or was
// refused as a load error (or, for the theme table, as the file layer's error) as expected.
std::string Load(const fs::path& root, Loader loader, bool loads) {
    platform::DiscFileSystem disc(root);
    platform::DiagnosticChannel channel(std::make_shared<platform::MemorySink>());
    CountingHandler handler;
    SearchData data(disc, channel, handler);
    if (loader == Loader::Themes) {
        try {
            const size_t themes = data.GetThemeTable().size();
            return loads && themes > 0 ? "" : "the theme file was read";
        } catch (const platform::Error& error) {
            return loads ? std::string("refused: ") + error.what() : "";
        }
    }
    const bool loaded = loader == Loader::WordIndex    ? data.GetWordIndex() != nullptr
                        : loader == Loader::TitleIndex ? data.GetTitleIndex() != nullptr
                                                       : data.GetStopWordSet() != nullptr;
    if (loaded != loads || handler.reports != (loads ? 0 : 1)) {
        return loaded ? "it loaded" : "it was refused";
    }
    return "";
}

// An object stream of `className` holding one wide-string pair again and again, about `bytes`
// long, written as a writer of that layout would write it.
std::string LargeMapStream(const std::string& className, size_t bytes) {
    const std::string pair = tests::StreamBytes().WideAtom(u"RIJEC000").WideAtom(u"0001 0002a");
    const size_t count = bytes / pair.size();
    std::string stream = tests::StreamBytes().Object(className, 2).I32(static_cast<int32_t>(count));
    stream.reserve(stream.size() + count * pair.size());
    for (size_t i = 0; i < count; ++i) {
        stream += pair;
    }
    return stream;
}

// A theme file of exactly `bytes` bytes: themes with long descriptions (a few hundred lines, so
// that a slow sanitizer build loads it well within its time), the last one padded to the size.
std::string ThemeFileOf(size_t bytes) {
    const std::string description(16 * 1024, 'D');
    std::string lines;
    lines.reserve(bytes);
    for (size_t key = 0; bytes - lines.size() > description.size() + 64; ++key) {
        lines += "k" + std::to_string(key) + "\tT\t" + description + "\t0001\n";
    }
    const std::string last = "z\tT\t";
    lines += last + std::string(bytes - lines.size() - last.size() - 1, 'D') + "\n";
    return lines;
}

struct SearchDataCase {
    std::string name;
    Loader loader;
    std::function<void(const DiscBuilder&, const fs::path& file)> prepare;
    bool loads = false;
    Bounds bounds{5s, 128 * kMiB};
};

void ReplaceWithFifo(const DiscBuilder&, const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
}

void ReplaceWithLink(const fs::path& file, const fs::path& target) {
    fs::remove(file);
    fs::create_symlink(target, file);
}

// The same file outside the disc, reached by a relative link that climbs out of it.
void MoveOutsideBehindALink(const DiscBuilder& disc, const fs::path& file) {
    const fs::path outside = disc.Root().parent_path() /
                             (disc.Root().filename().string() + "-" + file.filename().string());
    fs::rename(file, outside);
    std::string up;
    for (fs::path rest = file.parent_path(); rest != disc.Root(); rest = rest.parent_path()) {
        up += "../";
    }
    fs::create_symlink(up + "../" + outside.filename().string(), file);
}

// The same file elsewhere on the disc, reached by a relative link.
void MoveInsideBehindALink(const DiscBuilder& disc, const fs::path& file) {
    fs::create_directories(disc.Root() / "data");
    const fs::path moved = disc.Root() / "data" / file.filename();
    fs::rename(file, moved);
    fs::create_symlink(fs::relative(moved, file.parent_path()), file);
}

// The families "links and special files" and "oversized inputs", for each loader it concerns.
std::vector<SearchDataCase> Cases() {
    std::vector<SearchDataCase> cases;
    for (Loader loader :
         {Loader::WordIndex, Loader::TitleIndex, Loader::StopWords, Loader::Themes}) {
        cases.push_back({"a named pipe", loader, ReplaceWithFifo});
        cases.push_back(
            {"a link to /dev/zero", loader,
             [](const DiscBuilder&, const fs::path& file) { ReplaceWithLink(file, "/dev/zero"); }});
        cases.push_back(
            {"a link to /proc/self/pagemap", loader, [](const DiscBuilder&, const fs::path& file) {
                 ReplaceWithLink(file, "/proc/self/pagemap");
             }});
        cases.push_back({"a link that climbs out of the disc", loader, MoveOutsideBehindALink});
        cases.push_back({"a link inside the disc", loader, MoveInsideBehindALink, true});
    }
    // 24 MB of a DMultiMap: refused on its class name, not after building it.
    for (Loader loader : {Loader::WordIndex, Loader::TitleIndex, Loader::StopWords}) {
        cases.push_back({"a 24 MB DMultiMap", loader,
                         [](const DiscBuilder&, const fs::path& file) {
                             tests::WriteFile(file, LargeMapStream("DMultiMap", 24 * kMiB));
                         },
                         false, Bounds{5s, 96 * kMiB}});
        // 64 MiB (sparse): a head that claims 5 million entries, then zeros, each six of them
        // an integer atom.
        cases.push_back(
            {"a 64 MiB DMultiMap of zeros (sparse)", loader,
             [](const DiscBuilder&, const fs::path& file) {
                 tests::WriteFile(
                     file, tests::StreamBytes().Object("DMultiMap", 2).I32(5'000'000).Bytes());
                 fs::resize_file(file, 64 * kMiB);
             },
             false, Bounds{5s, 96 * kMiB}});
    }
    cases.push_back({"a 1 GiB theme file of one line (sparse)", Loader::Themes,
                     [](const DiscBuilder&, const fs::path& file) {
                         tests::WriteFile(file, "a\tb\tc\t0001");
                         fs::resize_file(file, 1024 * kMiB);
                     },
                     false, Bounds{5s, 64 * kMiB}});
    cases.push_back({"a theme line of 2 MB within a small file", Loader::Themes,
                     [](const DiscBuilder&, const fs::path& file) {
                         tests::WriteFile(file, "a\tb\tc\t" + std::string(2 * kMiB, '1') + "\n");
                     },
                     false, Bounds{5s, 64 * kMiB}});
    // The theme file's bounds, at the bound and one past it.
    for (const size_t past : {0, 1}) {
        const std::string which = past == 0 ? " at its bound" : " one past its bound";
        cases.push_back({"a theme file" + which, Loader::Themes,
                         [past](const DiscBuilder&, const fs::path& file) {
                             tests::WriteFile(file, ThemeFileOf(kLargestThemeFile + past));
                         },
                         past == 0, Bounds{5s, 128 * kMiB}});
        cases.push_back({"a theme line" + which, Loader::Themes,
                         [past](const DiscBuilder&, const fs::path& file) {
                             tests::WriteFile(
                                 file, "a\tb\tc\t" +
                                           std::string(kLongestThemeLine - 6 + past, '1') + "\n");
                         },
                         past == 0, Bounds{5s, 64 * kMiB}});
    }
    return cases;
}

TEST(HostileSearchData, EachIsRefusedOrLoadedWithinItsBounds) {
    for (const SearchDataCase& test : Cases()) {
        const std::string name = std::string(FileOf(test.loader)) + ", " + test.name;
        SCOPED_TRACE(name);
        DiscBuilder disc = tests::SearchDisc({{u"RIJEC", u"0001"}}, {{u"0001", u"Prva"}}, {u"UND"});
        disc.Themes("a\tBOG\tOpis\t0001\n");
        test.prepare(disc, disc.Root() / FileOf(test.loader));
        if (HasFatalFailure()) {
            return;
        }
        const auto result = RunBounded(test.bounds, [&]() -> std::string {
            return Load(disc.Root(), test.loader, test.loads);
        });
        std::cout << name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
    }
}

// The lines of a theme's revelations come from one pass over its list: 160,000 numbers take
// well under a second (a pass per number would take minutes; the bound leaves room for a
// sanitizer's build on a loaded machine).
TEST(HostileSearchData, ThemeLinesOfAHugeListAreLinear) {
    const DiscBuilder disc = tests::SearchDisc(
        {{u"RIJEC", u"0001"}}, {{u"0001", u"Prva"}, {u"0002a", u"Druga"}}, {u"UND"});
    singleThema theme;
    constexpr int kNumbers = 160000;
    for (int i = 0; i < kNumbers; ++i) {
        theme.RevelationList += i % 2 == 0 ? "0001 " : "0002a ";
    }
    const auto result = RunBounded(Bounds{10s, 512 * kMiB}, [&]() -> std::string {
        platform::DiscFileSystem fileSystem(disc.Root());
        platform::DiagnosticChannel channel(std::make_shared<platform::MemorySink>());
        CountingHandler handler;
        SearchData data(fileSystem, channel, handler);
        const auto lines = ThemeRevelationLines(data, theme);
        if (!lines || lines->size() != kNumbers) {
            return "not one line per number";
        }
        return (*lines)[0] == u"0001 Prva" && (*lines)[1] == u"0002a Druga" ? "" : "wrong lines";
    });
    std::cout << kNumbers << " theme numbers: " << result << "\n";
    EXPECT_TRUE(result.Passed()) << result;
}

}  // namespace
}  // namespace search
