// Benchmarks of the platform layer over the full-size edition (AUTORUN_BENCH_EDITION, default
// bench-edition beside the repository), each beside its baseline measured in the same run:
// - resolving every revelation page as spelled and in another letter case, against a bare
//   stat() of each native path;
// - reading a large UTF-8 text line by line, against reading it whole and splitting at LF;
// - finding and extracting an archive entry of data.zip, against copying a file of that size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchEditionRoot.h"
#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"
#include "platform/Utf8LineReader.h"
#include "platform/ZipArchive.h"

namespace platform::bench {
namespace {

namespace fs = std::filesystem;

fs::path EditionRoot() {
    return ::bench::BenchEditionRoot();
}

// Disc paths of every revelation page, as mastered.
const std::vector<std::string>& PagePaths() {
    // The static initializer walks the folders once, on the first call; later calls return the
    // same vector.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const auto& folder : fs::directory_iterator(EditionRoot() / "Lumora/HTML")) {
            if (!folder.is_directory() || folder.path().filename() == "IMAGES") {
                continue;
            }
            for (const auto& page : fs::directory_iterator(folder.path())) {
                out.push_back("Lumora\\HTML\\" + folder.path().filename().string() + "\\" +
                              page.path().filename().string());
            }
        }
        // A directory iterator promises no order, so sorting is what makes ResolveOtherCase sample
        // the same pages in each run.
        std::sort(out.begin(), out.end());
        // With no pages, the resolve loops would time nothing and ResolveOtherCase would index an
        // empty vector.
        if (out.empty()) {
            throw std::runtime_error("no revelation pages under " + EditionRoot().string());
        }
        return out;
    }();
    return paths;
}

// The native paths are built before the timed loop, so only the stat() calls count. The item count
// is in pages, which lets the rate be compared with the resolve benchmarks although
// ResolveOtherCase looks up fewer pages per iteration.
void StatNative(benchmark::State& state) {
    std::vector<std::string> natives;
    for (const std::string& path : PagePaths()) {
        natives.push_back((EditionRoot() / NativePath(path)).string());
    }
    for (auto _ : state) {
        size_t found = 0;
        for (const std::string& native : natives) {
            struct stat info {};
            found += stat(native.c_str(), &info) == 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * natives.size()));
}
BENCHMARK(StatNative)->Unit(benchmark::kMillisecond);

void ResolveAsSpelled(benchmark::State& state) {
    const DiscFileSystem disc(EditionRoot());
    for (auto _ : state) {
        size_t found = 0;
        for (const std::string& path : PagePaths()) {
            found += disc.FileExists(path) ? 1 : 0;
        }
        // A lookup that misses does different work from one that hits, so a single miss turns the
        // result into an error.
        if (found != PagePaths().size()) {
            state.SkipWithError("a page was not found");
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PagePaths().size()));
}
BENCHMARK(ResolveAsSpelled)->Unit(benchmark::kMillisecond);

// Every component in another letter case: each lookup lists the page's folder (about 1,000
// entries) and compares folded names.
void ResolveOtherCase(benchmark::State& state) {
    const DiscFileSystem disc(EditionRoot());
    std::vector<std::string> upper;
    for (std::string path : PagePaths()) {
        // Only the bytes a to z change; backslashes, digits and the bytes of multi-byte characters
        // stay as they are.
        std::transform(path.begin(), path.end(), path.begin(), [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        upper.push_back(path);
    }
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = 0; i < count; ++i) {
            // Spreads the picks evenly over the sorted list: with 1,000 pages and a count of 100,
            // i = 1 takes page 10 and i = 99 takes page 990.
            found += disc.FileExists(upper[i * upper.size() / count]) ? 1 : 0;
        }
        if (found != count) {
            state.SkipWithError("a page was not found");
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(ResolveOtherCase)->Arg(100)->Unit(benchmark::kMillisecond);

// Set once LargeText has written its file. Without it, main would have to call LargeText to learn
// the path, and that call would create the file just to delete it.
bool largeTextMade = false;

// A UTF-8 text of about 40 MB: Croatian words, LF and CR LF line ends.
const fs::path& LargeText() {
    static const fs::path file = [] {
        // The process id in the name keeps two runs at the same time from writing the same file.
        fs::path path =
            fs::temp_directory_path() / ("platform-bench-" + std::to_string(getpid()) + ".txt");
        std::ofstream out(path, std::ios::binary);
        // The escapes are UTF-8 bytes. One word is split into two literals because a hex escape
        // takes in every hex digit that follows, so the letter e would otherwise become part of
        // it.
        const std::string words[] = {"objava",
                                     "\xC4\x8Dovjek",
                                     "ljubav",
                                     "\xC5\xA1to",
                                     "\xC4\x87"
                                     "e",
                                     "Bog",
                                     "\xC5\xBEivot",
                                     "dje\xC4\x8Dje"};
        std::string line;
        for (int i = 0; i < 1000000; ++i) {
            line.clear();
            for (int w = 0; w < 6; ++w) {
                line += words[(i + w * 3) % 8];
                line += ' ';
            }
            line += i % 2 == 0 ? "\r\n" : "\n";
            out << line;
        }
        largeTextMade = true;
        return path;
    }();
    return file;
}

void ReadWholeAndSplit(benchmark::State& state) {
    size_t size = 0;
    for (auto _ : state) {
        std::ifstream in(LargeText(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        size_t lines = 0;
        const char* end = bytes.data() + bytes.size();
        // Each pass finds the next LF and then moves one past it. After the last LF the remaining
        // length is 0, memchr gives null and the loop ends; a CR is simply left in its line.
        for (const char* p = bytes.data();
             (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)))) !=
             nullptr;
             ++p) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
        size = bytes.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(ReadWholeAndSplit)->Unit(benchmark::kMillisecond);

void Utf8LineReaderLines(benchmark::State& state) {
    for (auto _ : state) {
        // A reader is used up once it reaches the end of the text, so each iteration makes its
        // own.
        Utf8LineReader reader(LargeText());
        std::u16string line;
        size_t lines = 0;
        while (reader.ReadLine(line)) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(LargeText())));
}
BENCHMARK(Utf8LineReaderLines)->Unit(benchmark::kMillisecond);

// Copying a file of the entry's size: what any extraction must at least do.
void CopyEntrySizedFile(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path();
    ZipArchive archive;
    archive.SetFileName(ProgramPath(EditionRoot() / "Lumora/data.zip"));
    archive.SetBaseDirectory(WithBackslash(ProgramPath(folder)));
    // One extraction before the timed loop supplies a source file of the right size; the program
    // path it returns is converted back to a native one for the copy.
    const fs::path source = NativePath(archive.Extract(archive.FindEntry("9000")));
    for (auto _ : state) {
        const fs::path target = folder / "platform-bench-copy";
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        // Removing the copy makes each iteration create its target anew. FindAndExtractEntry also
        // removes its file inside the loop, so both times include a deletion.
        fs::remove(target);
    }
    fs::remove(source);
}
BENCHMARK(CopyEntrySizedFile)->Unit(benchmark::kMicrosecond);

// The archive object is set up once, outside the timing. Each iteration then pays for the lookup
// by name, the extraction and the removal, which also keeps extracted files from piling up in the
// temporary folder.
void FindAndExtractEntry(benchmark::State& state) {
    ZipArchive archive;
    archive.SetFileName(ProgramPath(EditionRoot() / "Lumora/data.zip"));
    archive.SetBaseDirectory(WithBackslash(ProgramPath(fs::temp_directory_path())));
    for (auto _ : state) {
        const int index = archive.FindEntry("9000");
        const std::string file = archive.ExtractToNewFile(index);
        fs::remove(NativePath(file));
    }
}
BENCHMARK(FindAndExtractEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (platform::bench::largeTextMade) {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of main after the
        // results are printed.
        std::filesystem::remove(platform::bench::LargeText(), error);
    }
    return 0;
}
