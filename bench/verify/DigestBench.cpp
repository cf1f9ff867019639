// The digests of a verification run (the 24 important files and 50 drawn pages of the
// full-size edition, listed in its bench/md5_sample.txt) and of a 1 GiB file made in a
// temporary folder, by DigestOfPath and, as the baseline in the same run, by a spawned md5sum
// over the same files (wall time, warm cache for both). Then the whole `disctool verify` of
// the edition's disc (made by disctool build) against md5sum over the same sample on that
// disc. Prints the ratios and the peak memory of this process and of the md5sum children.
//
//   verify_digest_bench [--edition=DIR] [--temp=DIR] [benchmark options]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDisc.h"
#include "BenchEditionRoot.h"
#include "platform/DiscFileSystem.h"
#include "verify/Digest.h"

namespace {

namespace fs = std::filesystem;

// The same files under two spellings, so DigestOfPath and md5sum get identical work: discPaths[i]
// and native[i] name one file. bytes is the sum of their sizes and becomes the amount processed
// per iteration in the benchmarks.
struct FileSet {
    fs::path root;
    std::vector<std::string> discPaths;  // backslash form, for DigestOfPath
    std::vector<std::string> native;     // for md5sum
    int64_t bytes = 0;
};

// The benchmarks are registered with pointers to these sets, so the sets have static storage, and
// main fills them before it registers anything.
FileSet gEdition;
FileSet gLarge;
FileSet gDisc;  // the sample on the edition's disc

// Reads one edition-relative path per line, with forward slashes, and skips empty lines. A listed
// file that is missing makes file_size throw, so the run ends before anything is timed.
FileSet LoadSample(const fs::path& edition) {
    FileSet set;
    set.root = edition;
    std::ifstream list(edition / "bench" / "md5_sample.txt");
    if (!list) {
        throw std::runtime_error("no bench/md5_sample.txt in " + edition.string());
    }
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty()) {
            continue;
        }
        // The native path is taken before the loop below rewrites the line in place: "a/b.html"
        // gives "<edition>/a/b.html" here and "a\b.html" in discPaths.
        set.native.push_back((edition / line).string());
        for (char& c : line) {
            if (c == '/') {
                c = '\\';
            }
        }
        set.discPaths.push_back(line);
        set.bytes += static_cast<int64_t>(fs::file_size(set.native.back()));
    }
    return set;
}

// Writes 1024 blocks of 131072 words of 8 bytes, which makes 1,073,741,824 bytes.
FileSet MakeLargeFile(const fs::path& folder) {
    FileSet set;
    set.root = folder;
    const fs::path file = folder / "large.bin";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The fixed seed gives the file the same content in every run.
    std::mt19937_64 random(1);
    std::vector<uint64_t> block(1 << 17);  // 1 MiB
    for (int i = 0; i < 1024; ++i) {
        for (uint64_t& word : block) {
            word = random();
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * sizeof(uint64_t)));
    }
    // Closing flushes the stream's buffer; without it file_size below could miss the last bytes.
    out.close();
    set.discPaths = {"large.bin"};
    set.native = {file.string()};
    set.bytes = static_cast<int64_t>(fs::file_size(file));
    return set;
}

// One md5sum process takes all the files of the set, so an iteration pays for a single process
// start, however many files there are.
void Md5sum(const FileSet& set) {
    std::vector<std::string> arguments{"md5sum"};
    arguments.insert(arguments.end(), set.native.begin(), set.native.end());
    bench::RunProgram(arguments);
}

// The summed digest lengths only give the caller a value to keep alive, so that the work is not
// optimized away. The disc object is built on each call and is therefore part of the measured
// time.
size_t DigestAll(const FileSet& set) {
    const platform::DiscFileSystem disc(set.root);
    size_t length = 0;
    for (const std::string& path : set.discPaths) {
        length += verify::LumoraCrypt::DigestOfPath(disc, path).size();
    }
    return length;
}

// The sample's files on the disc made from the edition.
FileSet OnDisc(const FileSet& sample, const fs::path& disc) {
    // The copy keeps the sample's discPaths, which are relative to the root and so hold for the
    // disc too. The native paths and the byte count are rebuilt from the disc's own files, and a
    // sample file absent there makes file_size throw.
    FileSet set = sample;
    set.root = disc;
    set.native.clear();
    set.bytes = 0;
    for (std::string path : sample.discPaths) {
        for (char& c : path) {
            if (c == '\\') {
                c = '/';
            }
        }
        set.native.push_back((disc / path).string());
        set.bytes += static_cast<int64_t>(fs::file_size(set.native.back()));
    }
    return set;
}

// Verifies the whole disc under the set's root, yet counts only the sample's bytes, as md5sum/disc
// does. The two rows are therefore compared by their times.
void BM_DisctoolVerify(benchmark::State& state, const FileSet* set) {
    for (auto _ : state) {
        bench::RunProgram({DISCTOOL_BINARY, "verify", set->root.string()});
    }
    state.SetBytesProcessed(state.iterations() * set->bytes);
}

void BM_Md5sum(benchmark::State& state, const FileSet* set) {
    for (auto _ : state) {
        Md5sum(*set);
    }
    state.SetBytesProcessed(state.iterations() * set->bytes);
}

void BM_DigestOfPath(benchmark::State& state, const FileSet* set) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DigestAll(*set));
    }
    state.SetBytesProcessed(state.iterations() * set->bytes);
}

// Prints the usual table, then each set's throughput against md5sum's and the peak memory.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Called as results come in. It keeps one time per benchmark for Finalize, a later result
    // replacing an earlier one. With repetitions the aggregates follow the single runs, so the
    // median is what remains; mean and deviation are skipped because they would overwrite it.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the set.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            // function_name is the name as registered, without the "/real_time" suffix that
            // UseRealTime adds to the printed one, so Finalize can look it up directly.
            times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* set : {"edition", "1GiB"}) {
            const auto base = times_.find(std::string("md5sum/") + set);
            const auto ours = times_.find(std::string("DigestOfPath/") + set);
            // A benchmark left out, for example by a filter option, has no time, and its
            // comparison is dropped instead of dividing by a missing value.
            if (base == times_.end() || ours == times_.end()) {
                continue;
            }
            // Both handled the same bytes, so the throughput ratio is the inverse of the time
            // ratio: 300 ms for md5sum and 200 ms for DigestOfPath print 1.50x, and more is
            // better.
            std::printf("%-8s DigestOfPath throughput = %.2fx md5sum's\n", set,
                        base->second / ours->second);
        }
        // Here the ratio is of times, the other way round: 120 ms for the verify against 100 ms
        // for md5sum prints 1.20x, and less is better.
        const auto base = times_.find("md5sum/disc");
        const auto whole = times_.find("disctool_verify/disc");
        if (base != times_.end() && whole != times_.end()) {
            std::printf(
                "disc     disctool verify time = %.2fx md5sum's over the sample "
                "(goal: at most 1.25x)\n",
                whole->second / base->second);
        }
        // Linux gives ru_maxrss in KiB, hence the division by 1024 for MiB. For children it is the
        // peak of the largest one that was waited for, not a sum.
        rusage self{};
        rusage children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        std::printf(
            "peak RSS: this process %.1f MiB, largest child (md5sum, and disctool build and "
            "verify) %.1f MiB\n",
            static_cast<double>(self.ru_maxrss) / 1024.0,
            static_cast<double>(children.ru_maxrss) / 1024.0);
    }

private:
    // Real time by registered name. The values are in each benchmark's own unit, so the ratios
    // hold only while all are registered with the same one, milliseconds.
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    fs::path edition = bench::BenchEditionRoot();
    fs::path temp = fs::temp_directory_path();
    std::vector<char*> rest;
    // Starts at 0 so that the program name stays first in rest, where Initialize expects it. The
    // two options of this program are taken out, and the others go to the library.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--edition=", 10) == 0) {
            edition = argv[i] + 10;
        } else if (std::strncmp(argv[i], "--temp=", 7) == 0) {
            temp = argv[i] + 7;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // real folder name.
    std::string folder = (temp / "verify-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    int result = 0;
    // Failures below are caught, so that the temporary folder with its large file and disc is
    // removed in that case too.
    try {
        gEdition = LoadSample(edition);
        gLarge = MakeLargeFile(folder);
        // The disc must exist before OnDisc, which reads the sizes of the sample's files on it.
        bench::BuildBenchDisc(edition, folder, DISCTOOL_BINARY, fs::path(folder) / "disc");
        gDisc = OnDisc(gEdition, fs::path(folder) / "disc");
        // Warm the cache for both contenders.
        Md5sum(gEdition);
        Md5sum(gLarge);
        Md5sum(gDisc);
        // The verify covers the whole disc, so it gets a warming run of its own besides the md5sum
        // over the sample.
        bench::RunProgram({DISCTOOL_BINARY, "verify", gDisc.root.string()});
        std::printf("edition: %zu files, %.1f MB; large file: %.1f MB\n", gEdition.discPaths.size(),
                    static_cast<double>(gEdition.bytes) / 1e6,
                    static_cast<double>(gLarge.bytes) / 1e6);

        // Finalize looks these names up literally; a renamed benchmark would silently lose its
        // ratio line. Real time is needed because md5sum and disctool work in child processes,
        // whose processor time is not counted for this one.
        benchmark::RegisterBenchmark("md5sum/edition", BM_Md5sum, &gEdition)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("DigestOfPath/edition", BM_DigestOfPath, &gEdition)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("md5sum/1GiB", BM_Md5sum, &gLarge)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("DigestOfPath/1GiB", BM_DigestOfPath, &gLarge)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("md5sum/disc", BM_Md5sum, &gDisc)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("disctool_verify/disc", BM_DisctoolVerify, &gDisc)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "verify_digest_bench: %s\n", error.what());
        result = 1;
    }
    // With an error code, remove_all reports a failed removal without throwing, and the result of
    // the run stands.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    benchmark::Shutdown();
    return result;
}
