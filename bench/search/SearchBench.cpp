// Benchmarks of the full-text search over the full-size edition, with their baselines measured
// in the same run: the literal walk over the generic map (Literal*), reading the three files
// whole (ReadFilesWhole) and a bare memmem scan of all keys for the first word (MemmemScan).
// The search with diacritics folded: a query typed without them (Folded/*, found only by the
// second search) against the same query as the index spells it (Diacritics/*), and the making
// of the folded copy of the index (FoldedIndexBuild) against the first search; their ratios
// follow the table. Diagnostics go to a NullSink channel throughout.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>

#include "BenchEdition.h"
#include "FoldedQueries.h"
#include "LiteralSearch.h"
#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/DiacriticFolding.h"
#include "search/FoldedSearch.h"
#include "search/FoldedWordIndex.h"
#include "search/FulltextSearch.h"
#include "search/QueryWords.h"
#include "texts/Trim.h"

namespace search::bench {
namespace {

// Notes a load failure in a flag and shows nothing. LoadedData judges success by the pointers it
// gets, and FirstSearch by the kind of outcome.
class IgnoreLoadFailure : public LoadFailureHandler {
public:
    void ReportLoadError() override { failed = true; }
    bool failed = false;
};

platform::DiagnosticChannel& NullChannel() {
    static platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    return channel;
}

// The fast search data, loaded once for the per-query benchmarks.
struct LoadedData {
    LoadedData() : disc(EditionRoot()), data(disc, NullChannel(), handler) {
        // Asks for all three parts before any query is timed, and turns a null one into an
        // exception that main reports.
        if (data.GetStopWordSet() == nullptr || data.GetWordIndex() == nullptr ||
            data.GetTitleIndex() == nullptr) {
            throw std::runtime_error("cannot load the edition's search data");
        }
    }
    // Members are built in declaration order, and data is constructed from disc and handler, so
    // both must stay declared before it. They are also destroyed after it.
    platform::DiscFileSystem disc;
    IgnoreLoadFailure handler;
    SearchData data;
};

// Loads on the first call. If the constructor throws, the static stays uninitialized and the next
// call tries again.
LoadedData& Loaded() {
    static LoadedData loaded;
    return loaded;
}

struct NamedQuery {
    // Points at a string literal, so it stays valid after the vector of queries is gone.
    const char* name;
    std::u16string text;
};

// The index word with the longest revelation list that a query may use (not a stop word).
std::u16string FrequentWord() {
    SearchData& data = Loaded().data;
    const WordIndex& index = *data.GetWordIndex();
    const StopWordSet& stopWords = *data.GetStopWordSet();
    // The value index.Size() means that no word is chosen yet. The condition below tests for it
    // before it calls Value(best), which would otherwise be asked for an entry past the end. Among
    // lists of equal length the first word stays.
    size_t best = index.Size();
    for (size_t i = 0; i < index.Size(); ++i) {
        const std::u16string_view key = index.Key(i);
        if (key.size() >= kMinimumSearchWordLength && !stopWords.Contains(key) &&
            (best == index.Size() || index.Value(i).size() > index.Value(best).size())) {
            best = i;
        }
    }
    return std::u16string(index.Key(best));
}

std::vector<NamedQuery> Queries() {
    auto named = EditionQueries();
    // The scan of the whole index runs once, on the first call, though the query file is read
    // again each time.
    static const std::u16string frequent = FrequentWord();
    return {
        {"rare", named["rare"]},
        {"stem", named["stem_most_keys"]},
        {"frequent", frequent},
        {"two_words", named["and2"]},
        {"first_word_unmatched", u"QXQXQ " + frequent},
    };
}

// The search words as SplitQuery gives them, without stop words (the queries hold none).
std::vector<std::u16string> WordsOf(const std::u16string& query) {
    return SplitQuery(texts::TrimBlanks(query), nullptr);
}

const persist::DMap& GenericIndex() {
    // Read once and kept for the whole run, so the Literal benchmarks and the check share one map.
    // The container classes are registered before the read, and the reference cast below throws
    // std::bad_cast if the file holds another type.
    static const std::unique_ptr<persist::TObject> object = [] {
        persist::RegisterContainerClasses();
        return persist::ReadObjectFromFile(EditionRoot() / "rv.od");
    }();
    return dynamic_cast<const persist::DMap&>(*object);
}

// Every key end to end, for the memmem baseline.
const std::vector<char16_t>& KeyUnits() {
    // The keys are joined without separators, so a match may span two of them: "ab" followed by
    // "cd" also matches "bc". The hits therefore measure the cost of a scan and are no search
    // result.
    static const std::vector<char16_t> units = [] {
        const WordIndex& index = *Loaded().data.GetWordIndex();
        std::vector<char16_t> all;
        for (size_t i = 0; i < index.Size(); ++i) {
            const std::u16string_view key = index.Key(i);
            all.insert(all.end(), key.begin(), key.end());
        }
        return all;
    }();
    return units;
}

// The file system, the handler and the search data are all made inside the loop, so each iteration
// pays for loading as well as for the query. Queries() has already loaded the shared data by then,
// so the files have been read at least once before the timing starts.
void FirstSearch(benchmark::State& state) {
    persist::RegisterContainerClasses();
    const std::u16string query = Queries()[0].text;
    for (auto _ : state) {
        platform::DiscFileSystem disc(EditionRoot());
        IgnoreLoadFailure handler;
        SearchData data(disc, NullChannel(), handler);
        const SearchOutcome outcome = RunFulltextSearch(data, query);
        benchmark::DoNotOptimize(outcome.lines.data());
        if (outcome.kind != SearchOutcome::Kind::Results) {
            state.SkipWithError("the first search found nothing");
        }
    }
}

// The three files read whole, into fresh memory; with `largePages`, memory in pages of 2 MiB as
// the word index's loader asks for.
void ReadFilesWhole(benchmark::State& state, bool largePages) {
    for (auto _ : state) {
        size_t total = 0;
        for (const char* name : {"rvs.od", "rv.od", "rvt.od"}) {
            const auto file = EditionRoot() / name;
            const size_t size = std::filesystem::file_size(file);
            // Plain new leaves the bytes unset, where make_unique would zero them. The pages are
            // thus first touched by the reads below, and that cost is part of the time.
            std::unique_ptr<char[]> bytes(new char[size]);
            if (largePages) {
                // madvise needs a page-aligned start, so the start is rounded up and the end down.
                // A block from 5000 to 21000 gives 8192 to 20480.
                const uintptr_t page = 4096;
                const uintptr_t begin =
                    (reinterpret_cast<uintptr_t>(bytes.get()) + page - 1) & ~(page - 1);
                const uintptr_t end =
                    (reinterpret_cast<uintptr_t>(bytes.get()) + size) & ~(page - 1);
                // A block that holds no whole page can give an end at or below the start, and the
                // unsigned length would then wrap.
                if (end > begin) {
                    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
                }
            }
            const int fd = ::open(file.c_str(), O_RDONLY);
            size_t done = 0;
            // One read may return less than was asked for, so the loop goes on from where the last
            // one stopped. End of file or an error ends it early, and total counts only the bytes
            // received.
            while (done < size) {
                const ssize_t got = ::read(fd, bytes.get() + done, size - done);
                if (got <= 0) {
                    break;
                }
                done += static_cast<size_t>(got);
            }
            ::close(fd);
            benchmark::DoNotOptimize(bytes.get());
            total += done;
        }
        benchmark::DoNotOptimize(total);
    }
}

// Loads the same three files as a first search does, although only the index is used here; the
// stop words and titles are read for their cost alone. The words are split before the timing
// starts.
void LiteralFirstSearch(benchmark::State& state) {
    persist::RegisterContainerClasses();
    const auto words = WordsOf(Queries()[0].text);
    for (auto _ : state) {
        const auto stopWords = persist::ReadObjectFromFile(EditionRoot() / "rvs.od");
        const auto index = persist::ReadObjectFromFile(EditionRoot() / "rv.od");
        const auto found = tests::LiteralFulltextSearch(dynamic_cast<const persist::DMap&>(*index),
                                                        words, NullChannel());
        const auto titles = persist::ReadObjectFromFile(EditionRoot() / "rvt.od");
        benchmark::DoNotOptimize(found.size());
    }
}

// Times a complete query on data that is already loaded. FindOnly stops at the revelation numbers,
// so the difference between the two is the cost of splitting the query and building the outcome.
void Search(benchmark::State& state, const std::u16string& query) {
    SearchData& data = Loaded().data;
    for (auto _ : state) {
        const SearchOutcome outcome = RunFulltextSearch(data, query);
        benchmark::DoNotOptimize(outcome.lines.data());
    }
}

void FindOnly(benchmark::State& state, const std::u16string& query) {
    const WordIndex& index = *Loaded().data.GetWordIndex();
    const auto words = WordsOf(query);
    for (auto _ : state) {
        const auto numbers = FindRevelations(index, words, NullChannel()).Numbers();
        benchmark::DoNotOptimize(numbers.data());
    }
}

void Literal(benchmark::State& state, const std::u16string& query) {
    // Fetched before the loop, so that loading the generic map is not timed.
    const persist::DMap& index = GenericIndex();
    const auto words = WordsOf(query);
    for (auto _ : state) {
        const auto found = tests::LiteralFulltextSearch(index, words, NullChannel());
        benchmark::DoNotOptimize(found.size());
    }
}

void MemmemScan(benchmark::State& state, const std::u16string& query) {
    const std::vector<char16_t>& units = KeyUnits();
    // front() needs at least one word, so a query that splits into none must not be registered for
    // this benchmark.
    const std::u16string first = WordsOf(query).front();
    const char* begin = reinterpret_cast<const char*>(units.data());
    const size_t size = units.size() * sizeof(char16_t);
    for (auto _ : state) {
        size_t hits = 0;
        size_t from = 0;
        while (from < size) {
            const void* at =
                memmem(begin + from, size - from, first.data(), first.size() * sizeof(char16_t));
            if (at == nullptr) {
                break;
            }
            const size_t offset = static_cast<size_t>(static_cast<const char*>(at) - begin);
            // memmem compares bytes, so a match at an odd offset straddles two UTF-16 units and is
            // not counted.
            hits += offset % 2 == 0;
            // Moving on by a single byte keeps overlapping matches: "aa" in "aaa" is found at byte
            // offsets 0 and 2.
            from = offset + 1;
        }
        benchmark::DoNotOptimize(hits);
    }
}

const std::vector<FoldedQuery>& TheFoldedQueries() {
    static const std::vector<FoldedQuery> queries =
        FoldedQueries(*Loaded().data.GetWordIndex(), *Loaded().data.GetStopWordSet());
    return queries;
}

// The folded copy of the index made anew, as the first search typed without diacritics makes
// it once per run.
void FoldedIndexBuild(benchmark::State& state) {
    const WordIndex& index = *Loaded().data.GetWordIndex();
    for (auto _ : state) {
        DiacriticFolder folder;
        const FoldedWordIndex folded(index, folder);
        benchmark::DoNotOptimize(folded.Size());
    }
}

// Before anything is timed: each query typed without its diacritics finds nothing as typed and,
// once they are folded, every revelation that the query as the index spells it finds.
bool FoldedQueriesFindWhatTheyShould() {
    SearchData& data = Loaded().data;
    bool sound = true;
    for (const FoldedQuery& q : TheFoldedQueries()) {
        const SearchOutcome literal = RunFulltextSearch(data, q.withDiacritics);
        const SearchOutcome asTyped = RunFulltextSearch(data, q.without, DiacriticFallback::None);
        const SearchOutcome folded = RunFulltextSearch(data, q.without);
        const bool found = literal.kind == SearchOutcome::Kind::Results &&
                           asTyped.kind == SearchOutcome::Kind::Message &&
                           !folded.foldedSearch.empty() &&
                           std::includes(folded.lines.begin(), folded.lines.end(),
                                         literal.lines.begin(), literal.lines.end());
        std::fprintf(stderr, "%s: %s %zu revelations, typed %s %zu (searched: %s), %s\n",
                     q.name.c_str(), platform::ToSystemCodePage(q.withDiacritics).c_str(),
                     literal.lines.size(), platform::ToSystemCodePage(q.without).c_str(),
                     folded.lines.size(), platform::ToSystemCodePage(folded.foldedSearch).c_str(),
                     found ? "found with the diacritics folded" : "NOT FOUND as it should be");
        sound = sound && found;
    }
    const FoldedWordIndex& folded = data.Folded().WordIndexOf(*data.GetWordIndex());
    std::fprintf(stderr, "the folded copy: %zu of %zu index words, %zu KiB\n", folded.Size(),
                 data.GetWordIndex()->Size(), folded.MemoryBytes() / 1024);
    return sound;
}

// Prints the usual table, then the ratios of the search with diacritics folded: each Folded/NAME
// to its Diacritics/NAME, and FoldedIndexBuild to FirstSearch.
class FoldedRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The median of repeated runs, or the single run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                times_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [this](const std::string& of, const std::string& to) {
            const auto a = times_.find(of);
            const auto b = times_.find(to);
            if (a != times_.end() && b != times_.end()) {
                std::printf("%-22s %9.3f ms  %-22s %9.3f ms  %.2fx\n", of.c_str(), a->second * 1e3,
                            to.c_str(), b->second * 1e3, a->second / b->second);
            }
        };
        for (const FoldedQuery& q : TheFoldedQueries()) {
            ratio("Folded/" + q.name, "Diacritics/" + q.name);
        }
        ratio("FoldedIndexBuild", "FirstSearch");
    }

private:
    std::map<std::string, double> times_;  // seconds
};

// Before anything is timed: every benchmark query gives the same numbers and the same
// diagnostics as the literal search over the generic map.
bool SameResultsAsLiteral() {
    const WordIndex& index = *Loaded().data.GetWordIndex();
    bool same = true;
    for (const NamedQuery& q : Queries()) {
        const auto words = WordsOf(q.text);
        // Each search writes to a sink of its own, so that the events can be compared as well as
        // the numbers.
        auto fastSink = std::make_shared<platform::MemorySink>();
        auto literalSink = std::make_shared<platform::MemorySink>();
        platform::DiagnosticChannel fastChannel(fastSink);
        platform::DiagnosticChannel literalChannel(literalSink);
        const auto fast = FindRevelations(index, words, fastChannel).Numbers();
        const auto literal = tests::LiteralFulltextSearch(GenericIndex(), words, literalChannel);
        // The literal result is copied into a vector to allow the comparison, which covers the
        // order of the numbers too.
        const bool agree = fast == std::vector<std::u16string>(literal.begin(), literal.end()) &&
                           fastSink->Events() == literalSink->Events();
        std::fprintf(stderr, "%s (%s): %zu revelations, %zu diagnostic events, %s\n", q.name,
                     platform::ToSystemCodePage(q.text).c_str(), fast.size(),
                     fastSink->Events().size(),
                     agree ? "same as the literal search" : "DIFFERENT from the literal search");
        // A difference does not stop the loop, so stderr gets a line for each query.
        same = same && agree;
    }
    return same;
}

void RegisterAll() {
    benchmark::RegisterBenchmark("FirstSearch", FirstSearch)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadFilesWhole", ReadFilesWhole, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadFilesWhole/large_pages", ReadFilesWhole, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LiteralFirstSearch", LiteralFirstSearch)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    for (const NamedQuery& q : Queries()) {
        const std::string name = q.name;
        benchmark::RegisterBenchmark(("Search/" + name).c_str(), Search, q.text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("FindOnly/" + name).c_str(), FindOnly, q.text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MemmemScan/" + name).c_str(), MemmemScan, q.text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Literal/" + name).c_str(), Literal, q.text)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(5);
    }
    // The folded copy is made once per run; it is there before any round is timed.
    Loaded().data.Folded().WordIndexOf(*Loaded().data.GetWordIndex());
    benchmark::RegisterBenchmark("FoldedIndexBuild", FoldedIndexBuild)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly();
    for (const FoldedQuery& q : TheFoldedQueries()) {
        for (const auto& [kind, query] :
             {std::pair{"Diacritics/", &q.withDiacritics}, std::pair{"Folded/", &q.without}}) {
            benchmark::RegisterBenchmark((kind + q.name).c_str(), Search, *query)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly();
        }
    }
}

}  // namespace
}  // namespace search::bench

int main(int argc, char** argv) {
    // --skip_check leaves out the comparison with the literal search (for profiling).
    bool check = true;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--skip_check") == 0) {
        check = false;
        --argc;
    }
    try {
        if (check && (!search::bench::SameResultsAsLiteral() ||
                      !search::bench::FoldedQueriesFindWhatTheyShould())) {
            return 1;
        }
        search::bench::RegisterAll();
    } catch (const std::exception& error) {
        // A missing or unreadable edition: say so, rather than end in std::terminate.
        std::fprintf(stderr, "search_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    search::bench::FoldedRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
