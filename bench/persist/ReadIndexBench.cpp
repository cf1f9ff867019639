// Reads the full-size word index rv.od with ReadObjectFromFile and, as the baseline in the
// same run, with a dedicated loader; prints the time ratio. `--memory` instead loads the file
// once per loader, each in a child process of its own, and prints the peak RSS of both.
//
//   persist_read_bench [--file=PATH] [--memory] [benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BaselineLoader.h"
#include "BenchEditionRoot.h"
#include "persist/Containers.h"
#include "persist/ObjStream.h"

namespace {

std::string gFile = (bench::BenchEditionRoot() / "rv.od").string();

size_t LoadGeneric() {
    std::unique_ptr<persist::TObject> object = persist::ReadObjectFromFile(gFile);
    return dynamic_cast<persist::DMap&>(*object).Size();
}

size_t LoadBaseline() {
    return persist::bench::LoadWideMap(gFile).size();
}

void BM_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadBaseline());
    }
}

void BM_ReadObjectFromFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadGeneric());
    }
}

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_ReadObjectFromFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Prints the usual table and then the median time of each benchmark as a ratio to the
// baseline's median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto base = medians_.find("BM_Baseline");
        if (base == medians_.end()) {
            return;
        }
        for (const auto& [name, time] : medians_) {
            std::printf("%-24s median %8.1f ms  %.3fx baseline\n", name.c_str(), time,
                        time / base->second);
        }
    }

private:
    std::map<std::string, double> medians_;
};

// Peak resident set of a child process that runs one load, in KiB.
long PeakRssOfChild(size_t (*load)(), size_t& entries) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const size_t n = load();
        (void)!write(pipeFds[1], &n, sizeof n);
        _exit(0);
    }
    close(pipeFds[1]);
    if (read(pipeFds[0], &entries, sizeof entries) != sizeof entries) {
        entries = 0;
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

int MeasureMemory() {
    size_t baseEntries = 0, genericEntries = 0;
    const long base = PeakRssOfChild(&LoadBaseline, baseEntries);
    const long generic = PeakRssOfChild(&LoadGeneric, genericEntries);
    std::printf("peak RSS baseline loader:     %ld KiB (%zu entries)\n", base, baseEntries);
    std::printf("peak RSS ReadObjectFromFile:  %ld KiB (%zu entries)\n", generic, genericEntries);
    std::printf("ratio: %.3fx baseline\n",
                static_cast<double>(generic) / static_cast<double>(base));
    return baseEntries == genericEntries && baseEntries > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    persist::RegisterContainerClasses();
    bool memory = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0) {
            gFile = argv[i] + 7;
        } else if (std::strcmp(argv[i], "--memory") == 0) {
            memory = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (memory) {
        return MeasureMemory();
    }
    // Alternate the two loaders, so that a busy machine slows both alike.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    rest.insert(rest.begin() + 1, interleave);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
