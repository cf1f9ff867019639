// The program on a medium that behaves like a 16x DVD: the full-size edition's disc, made by
// disctool build with the lean program on it (cmake/LeanProgram.cmake; this build's autorun_hr
// while there is none) and started through its autorun.sh (the
// program folder's loader, libraries and fonts), in an ext4 image that is mounted
// read-only through a loop device afresh for every run (a cold cache for its files), read by
// processes in a block-I/O cgroup that holds the loop device to 21 MB/s, and in a second
// variant also to a number of reads a second (standing in for the seeks). Run as root; the
// bench sets all of this up itself and undoes it.
//
// Measured in each round, against their baselines in the same round:
// - the main window mapped (cold), against a minimal Qt Widgets window (bench_minimal_window)
//   on Debian's shared Qt, in a copy of the program folder of a disc made with this build's
//   autorun_hr, on an image of its own, mounted, throttled and started the same way; and
//   against the same window built on the lean program's static Qt, in a copy of the lean
//   program's folder;
// - the verification's end (the progress window hidden), from the main window on, against its
//   floor: the bytes it must read over the rate, plus its reads over the reads a second;
// - a full-text search typed some seconds after the start (the Return to the result window
//   mapped), cold against the same run on the mount once warm;
// - what the cold start read from the medium before the main window: bytes and files.
//
//   medium_bench [--edition=DIR] [--runs=N] [--rate=BYTES_PER_S] [--reads=N] [--search-after=S]
//                [--word=WORD] [--read-ahead-kb=KIB] [--program=FILE] [--work=DIR]
//
// The word defaults to the edition's "stem_most_postings" of bench/queries.txt.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchDisc.h"
#include "BenchEditionRoot.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "BundledBaseline.h"
#include "Medium.h"
#include "OpenWatch.h"
#include "ProcessEnd.h"
#include "XCaptions.h"
#include "verify/ImportantFiles.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using bench::Option;

constexpr const char* kMainCaption = "Lumora";
constexpr const char* kStatusCaption = "Provjeri CD";
constexpr const char* kResultCaption = "Rezultat potrage";
constexpr const char* kBaselineCaption = "Baseline";
constexpr const char* kBaselineScript = "start-bench_minimal_window.sh";
constexpr const char* kStartScript = "autorun.sh";

// Set by SIGINT and SIGTERM: the waits then end, and the set-up is undone on the way out.
volatile std::sig_atomic_t gInterrupted = 0;

void Interrupt(int) {
    gInterrupted = 1;
}

void ThrowIfInterrupted() {
    if (gInterrupted != 0) {
        throw std::runtime_error("interrupted");
    }
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A program started in the throttled group from the medium's root; ended when this goes.
class Started {
public:
    Started(const bench::ThrottledGroup& group, const fs::path& root, const fs::path& program,
            std::vector<std::string> arguments, const fs::path& log) {
        const std::string procs = group.ProcsFile().string();
        const std::string folder = root.string();
        const std::string logFile = log.string();
        std::vector<std::string> words = {program.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            const int joined = open(procs.c_str(), O_WRONLY);
            char pid[32];
            const int length = std::snprintf(pid, sizeof pid, "%d", getpid());
            if (joined < 0 || write(joined, pid, static_cast<size_t>(length)) != length) {
                _exit(120);
            }
            close(joined);
            const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            if (chdir(folder.c_str()) != 0) {
                _exit(121);
            }
            execv(argv[0], argv.data());
            _exit(122);
        }
        if (pid_ < 0) {
            throw std::runtime_error("cannot start " + program.string());
        }
    }
    ~Started() { bench::EndAndWait(pid_); }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    Clock::time_point Start() const { return start_; }

private:
    pid_t pid_ = -1;
    Clock::time_point start_;
};

// Polls until the caption is viewable or not; calls `meanwhile` on every poll.
template <class Meanwhile>
bool WaitFor(Display* display, const std::string& caption, bool present,
             std::chrono::milliseconds limit, Meanwhile meanwhile) {
    const auto end = Clock::now() + limit;
    while (bench::ViewableWithCaption(display, DefaultRootWindow(display), caption) != present) {
        ThrowIfInterrupted();
        meanwhile();
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void Xdotool(const std::string& arguments) {
    bench::MustRun("xdotool " + arguments + " > /dev/null 2>&1", "xdotool");
}

// Types `word` into the full-text field and presses Return; the time from the key to the
// result window mapped.
double SearchFor(Display* display, const std::string& word) {
    // Found by the bench's own walk, which passes over windows that vanish meanwhile; xdotool's
    // search silently finds nothing for a window that is there when another one vanishes.
    const Window main =
        bench::ViewableWindowWithCaption(display, DefaultRootWindow(display), kMainCaption);
    if (main == None) {
        throw std::runtime_error("no main window to search in");
    }
    const std::string window = std::to_string(main);
    Xdotool("windowactivate --sync " + window);
    // SucheVolltext lies at 156, 347 (111 x 22): its first click selects its whole text.
    Xdotool("mousemove --window " + window + " 200 358 click 1");
    Xdotool("type --clearmodifiers --delay 20 -- '" + word + "'");
    const auto start = Clock::now();
    Xdotool("key --clearmodifiers Return");
    if (!bench::WaitForCaption(display, kResultCaption, true, 120s)) {
        throw std::runtime_error("no result window within 120 s");
    }
    return Ms(Clock::now() - start);
}

struct ProgramRun {
    double mainMs = 0;
    double verifiedMs = 0;  // the progress window hidden, from the start
    double searchMs = 0;
    bool searchBeforeVerified = false;  // the verification's figures then include the search
    int64_t bytesAtMain = 0;
    int64_t readsAtMain = 0;
    size_t filesAtMain = 0;
    int64_t verificationBytes = 0;  // from the main window to the verification's end
    int64_t verificationReads = 0;
    std::vector<std::pair<std::string, int64_t>> files;  // opened before the main window, sizes
};

struct Setup {
    fs::path image;
    fs::path baselineImage;      // Debian's Qt
    fs::path leanBaselineImage;  // the lean program's static Qt; empty without a lean program
    fs::path mountPoint;
    fs::path program;
    fs::path logs;
    std::string word;
    std::chrono::milliseconds searchAfter{10000};
    int readAheadKiB = 128;
};

double BaselineRun(Display* display, bench::ThrottledGroup& group, const Setup& setup,
                   const fs::path& image, const bench::Throttle& throttle) {
    const bench::MountedImage medium(image, setup.mountPoint, setup.readAheadKiB);
    group.Limit(medium.Device(), throttle);
    double ms = 0;
    {
        const Started baseline(group, medium.Root(), medium.Root() / kBaselineScript,
                               {kBaselineCaption}, setup.logs / "baseline.log");
        if (!WaitFor(display, kBaselineCaption, true, 120s, [] {})) {
            throw std::runtime_error("the baseline window did not show");
        }
        ms = Ms(Clock::now() - baseline.Start());
    }
    bench::WaitForCaption(display, kBaselineCaption, false, 10s);
    return ms;
}

// One run of the program on the mounted medium; `watch` (cold runs) notes the files opened.
ProgramRun RunProgram(Display* display, bench::ThrottledGroup& group,
                      const bench::MountedImage& medium, const Setup& setup,
                      bench::OpenWatch* watch) {
    ProgramRun run;
    const dev_t device = medium.Device();
    const int64_t bytesBefore = group.BytesRead(device);
    const int64_t readsBefore = group.Reads(device);
    {
        const Started program(group, medium.Root(), medium.Root() / kStartScript, {},
                              setup.logs / "program.log");
        const auto collect = [&] {
            if (watch != nullptr) {
                watch->Collect();
            }
        };
        if (!WaitFor(display, kMainCaption, true, 120s, collect)) {
            throw std::runtime_error("the main window did not show (see " +
                                     (setup.logs / "program.log").string() + ")");
        }
        run.mainMs = Ms(Clock::now() - program.Start());
        run.bytesAtMain = group.BytesRead(device) - bytesBefore;
        run.readsAtMain = group.Reads(device) - readsBefore;
        collect();
        if (watch != nullptr) {
            for (const std::string& file : watch->Files()) {
                std::error_code error;
                const auto size = fs::file_size(file, error);
                run.files.emplace_back(file, error ? 0 : static_cast<int64_t>(size));
            }
            run.filesAtMain = run.files.size();
        }
        // The verification's end, if it comes before the search is due; else after the search.
        const auto noteVerified = [&] {
            run.verifiedMs = Ms(Clock::now() - program.Start());
            run.verificationBytes = group.BytesRead(device) - bytesBefore - run.bytesAtMain;
            run.verificationReads = group.Reads(device) - readsBefore - run.readsAtMain;
        };
        const auto searchDue = program.Start() + setup.searchAfter;
        bool verified = false;
        while (Clock::now() < searchDue) {
            ThrowIfInterrupted();
            if (!verified &&
                !bench::ViewableWithCaption(display, DefaultRootWindow(display), kStatusCaption)) {
                noteVerified();
                verified = true;
            }
            std::this_thread::sleep_for(1ms);
        }
        run.searchMs = SearchFor(display, setup.word);
        run.searchBeforeVerified = !verified;
        if (!verified) {
            if (!WaitFor(display, kStatusCaption, false, 300s, [] {})) {
                throw std::runtime_error("the verification did not end within 300 s");
            }
            noteVerified();
        }
    }
    bench::WaitForCaption(display, kMainCaption, false, 10s);
    return run;
}

// What the verification must read: the control file, the important files (each once: the
// repeats come from the cache), 50 pages of the average size, every folder's entries.
int64_t VerificationFloorBytes(const fs::path& root) {
    int64_t bytes = static_cast<int64_t>(fs::file_size(root / "registry.sig"));
    std::vector<std::string> seen;
    for (std::string path : verify::ImportantFiles()) {
        std::replace(path.begin(), path.end(), '\\', '/');
        if (std::find(seen.begin(), seen.end(), path) == seen.end() && fs::exists(root / path)) {
            seen.push_back(path);
            bytes += static_cast<int64_t>(fs::file_size(root / path));
        }
    }
    int64_t pageBytes = 0, pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            bytes += info.st_size;
        } else if (entry.path().extension() == ".html" &&
                   entry.path().parent_path().parent_path().filename() == "HTML") {
            pageBytes += info.st_size;
            ++pages;
        }
    }
    return bytes + (pages > 0 ? 50 * pageBytes / pages : 0);
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread SpreadOf(const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {bench::Median(values), *low, *high};
}

void PrintLine(const char* what, const std::vector<double>& values, const char* unit) {
    const Spread s = SpreadOf(values);
    std::printf("  %-44s %9.2f %s  (%.2f – %.2f)\n", what, s.median, unit, s.low, s.high);
}

void Report(const bench::Throttle& throttle, const std::vector<double>& baseline,
            const std::vector<double>& leanBaseline, const std::vector<ProgramRun>& cold,
            const std::vector<ProgramRun>& warm, int64_t floorBytes, const Setup& setup) {
    std::vector<double> base, leanBase, leanRatio, main, mainRatio, leanMainRatio, verify,
        verifyFloor, verifyRatio, verifyEnd, search, searchWarm, searchRatio, bytes, reads, files,
        vBytes, vReads;
    for (size_t i = 0; i < cold.size(); ++i) {
        const ProgramRun& c = cold[i];
        base.push_back(baseline[i]);
        main.push_back(c.mainMs);
        mainRatio.push_back(c.mainMs / baseline[i]);
        if (i < leanBaseline.size()) {
            leanBase.push_back(leanBaseline[i]);
            leanRatio.push_back(leanBaseline[i] / baseline[i]);
            leanMainRatio.push_back(c.mainMs / leanBaseline[i]);
        }
        // As a drive reads: the bytes at its rate, and each read its cost (a seek).
        const double floor =
            1000.0 * static_cast<double>(floorBytes) /
                static_cast<double>(throttle.bytesPerSecond) +
            (throttle.readsPerSecond > 0 ? 1000.0 * static_cast<double>(c.verificationReads) /
                                               static_cast<double>(throttle.readsPerSecond)
                                         : 0.0);
        verify.push_back(c.verifiedMs - c.mainMs);
        verifyFloor.push_back(floor);
        verifyRatio.push_back((c.verifiedMs - c.mainMs) / floor);
        verifyEnd.push_back(c.verifiedMs);
        search.push_back(c.searchMs);
        searchWarm.push_back(warm[i].searchMs);
        searchRatio.push_back(c.searchMs / warm[i].searchMs);
        bytes.push_back(static_cast<double>(c.bytesAtMain) / 1e6);
        reads.push_back(static_cast<double>(c.readsAtMain));
        files.push_back(static_cast<double>(c.filesAtMain));
        vBytes.push_back(static_cast<double>(c.verificationBytes) / 1e6);
        vReads.push_back(static_cast<double>(c.verificationReads));
    }
    std::printf("\nthrottle %s, %zu rounds (median, min – max):\n", throttle.Text().c_str(),
                cold.size());
    PrintLine("minimal Qt window, Debian's Qt, mapped (cold)", base, "ms");
    if (!leanBase.empty()) {
        PrintLine("minimal Qt window, static Qt, mapped (cold)", leanBase, "ms");
        PrintLine("  ratio to Debian's Qt window", leanRatio, "x ");
    }
    PrintLine("autorun_hr main window mapped (cold)", main, "ms");
    PrintLine(throttle.readsPerSecond > 0 ? "  ratio to Debian's Qt window (goal <= 0.7)"
                                          : "  ratio to Debian's Qt window (goal <= 0.6)",
              mainRatio, "x ");
    if (!leanBase.empty()) {
        PrintLine("  ratio to the static Qt window", leanMainRatio, "x ");
    }
    PrintLine("  read from the medium before it", bytes, "MB");
    PrintLine("  reads (block requests) before it", reads, "  ");
    PrintLine("  files opened on the medium before it", files, "  ");
    PrintLine("verification, main window to its end", verify, "ms");
    PrintLine("  its floor (must-read bytes / rate + reads / reads a s)", verifyFloor, "ms");
    PrintLine("  ratio to the floor (goal <= 1.2)", verifyRatio, "x ");
    PrintLine("  read by it", vBytes, "MB");
    PrintLine("  reads (block requests) by it", vReads, "  ");
    PrintLine("progress window hidden, from the start", verifyEnd, "ms");
    char what[96];
    std::snprintf(what, sizeof what, "search '%s' %.0f s after the start (cold)",
                  setup.word.c_str(), static_cast<double>(setup.searchAfter.count()) / 1000.0);
    PrintLine(what, search, "ms");
    PrintLine("  the same on the warm mount", searchWarm, "ms");
    PrintLine("  ratio cold / warm (goal <= 1.2)", searchRatio, "x ");
    const auto early = std::count_if(cold.begin(), cold.end(),
                                     [](const ProgramRun& c) { return c.searchBeforeVerified; });
    if (early > 0) {
        std::printf(
            "  the search came before the verification's end in %ld of %zu cold runs: "
            "the verification's figures include it\n",
            static_cast<long>(early), cold.size());
    }
    std::printf("  must-read bytes of the verification: %.1f MB\n",
                static_cast<double>(floorBytes) / 1e6);
}

// The edition's own common word (bench/queries.txt, "stem_most_postings"): a word fixed here may
// be a stop word of another edition, and its search then ends in a message, not a result window.
std::string CommonWord(const fs::path& edition) {
    std::ifstream queries(edition / "bench" / "queries.txt");
    const std::string key = "stem_most_postings\t";
    for (std::string line; std::getline(queries, line);) {
        if (line.rfind(key, 0) == 0 && line.size() > key.size()) {
            return line.substr(key.size());
        }
    }
    return "IMA";
}

// Removes everything below `work` but the logs (the images are hundreds of megabytes).
void KeepOnlyLogs(const fs::path& work) {
    std::error_code ignored;
    std::vector<fs::path> doomed;
    for (auto at = fs::recursive_directory_iterator(work, ignored);
         at != fs::recursive_directory_iterator(); at.increment(ignored)) {
        const bool log =
            at->path().extension() == ".log" || at->path().parent_path().filename() == "log";
        if (!at->is_directory(ignored) && !log) {
            doomed.push_back(at->path());
        }
    }
    for (const fs::path& file : doomed) {
        fs::remove(file, ignored);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
    if (geteuid() != 0) {
        std::fprintf(stderr, "medium_bench: run it as root (loop devices, mounts, cgroups)\n");
        return 1;
    }
    const fs::path edition = Option(argc, argv, "edition").value_or(bench::BenchEditionRoot());
    const int runs = std::max(1, std::stoi(Option(argc, argv, "runs").value_or("5")));
    const int64_t rate = std::stoll(Option(argc, argv, "rate").value_or("21000000"));
    const int64_t reads = std::stoll(Option(argc, argv, "reads").value_or("200"));
    Setup setup;
    setup.program = Option(argc, argv, "program").value_or(AUTORUN_HR_PROGRAM);
    const std::string leanBaselineProgram = LEAN_BASELINE_PROGRAM;
    setup.word = Option(argc, argv, "word").value_or(CommonWord(edition));
    setup.readAheadKiB = std::stoi(Option(argc, argv, "read-ahead-kb").value_or("128"));
    setup.searchAfter = std::chrono::milliseconds(
        std::stoi(Option(argc, argv, "search-after").value_or("10")) * 1000);
    if (!fs::exists(edition / "rv.od")) {
        std::fprintf(stderr, "medium_bench: no edition in %s (scripts/make-bench-edition.sh)\n",
                     edition.c_str());
        return 1;
    }

    std::string pattern =
        (fs::path(Option(argc, argv, "work").value_or("/var/tmp")) / "medium-bench-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    const fs::path xState = work / "x";
    setup.image = work / "disc.img";
    setup.baselineImage = work / "baseline.img";
    if (!leanBaselineProgram.empty()) {
        setup.leanBaselineImage = work / "lean-baseline.img";
    }
    setup.mountPoint = work / "medium";
    setup.logs = work;
    bool xStarted = false;
    int rc = 0;
    try {
        std::string whyNot;
        std::optional<bench::ThrottledGroup> group =
            bench::ThrottledGroup::Make("autorun-medium-bench-" + std::to_string(getpid()), whyNot);
        if (!group) {
            throw std::runtime_error(whyNot);
        }

        std::printf("making the disc (disctool build) and its ext4 image...\n");
        const fs::path disc = work / "disc";
        bench::BuildBenchDisc(edition, work, DISCTOOL, disc, setup.program);
        bench::DiscStartScript(disc);
        if (!leanBaselineProgram.empty()) {
            bench::BundleBaseline(disc, leanBaselineProgram, work / "baseline");
            bench::MakeImage(work / "baseline", setup.leanBaselineImage);
            fs::remove_all(work / "baseline");
            // Debian's Qt window needs a folder of Debian's Qt: that of a disc made with this
            // build's own program.
            const fs::path shared = work / "shared-qt-disc";
            bench::BuildBenchDisc(edition, work, DISCTOOL, shared, SHARED_QT_PROGRAM);
            bench::BundleBaseline(shared, BASELINE_PROGRAM, work / "baseline");
            fs::remove_all(shared);
        } else {
            bench::BundleBaseline(disc, BASELINE_PROGRAM, work / "baseline");
        }
        bench::MakeImage(work / "baseline", setup.baselineImage);
        fs::remove_all(work / "baseline");
        bench::MakeImage(disc, setup.image);
        const int64_t floorBytes = VerificationFloorBytes(disc);
        fs::remove_all(disc);
        fs::remove_all(work / "content");

        // The throttle must be in force: one timed read of a large file.
        {
            const bench::MountedImage medium(setup.image, setup.mountPoint, setup.readAheadKiB);
            group->Limit(medium.Device(), {rate, 0});
            const int64_t bytes = std::min<int64_t>(
                rate, static_cast<int64_t>(fs::file_size(medium.Root() / "rv.od")));
            const double measured = bench::TimedRead(*group, medium.Root() / "rv.od", bytes);
            std::printf(
                "%s on %s (read-ahead %d KiB): a cold read of %.1f MB of rv.od ran at "
                "%.1f MB/s (limit %.1f)\n",
                group->Kind().c_str(), medium.LoopDevice().c_str(), setup.readAheadKiB,
                static_cast<double>(bytes) / 1e6, measured / 1e6, static_cast<double>(rate) / 1e6);
            if (measured > 1.5 * static_cast<double>(rate)) {
                throw std::runtime_error(
                    "the block-I/O throttle is not in force on this kernel: the loop device "
                    "was read at " +
                    std::to_string(measured / 1e6) + " MB/s");
            }
        }

        bench::MustRun(bench::Quoted(START_X) + " " + bench::Quoted(xState) + " " +
                           bench::Quoted(TASKBAR) + " > /dev/null",
                       "start-x.sh");
        xStarted = true;
        std::ifstream displayFile(xState / "display");
        std::string displayName;
        std::getline(displayFile, displayName);
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("XAUTHORITY", (xState / "Xauthority").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("TMPDIR", work.c_str(), 1);
        bench::IgnoreXErrors();
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            throw std::runtime_error("cannot open the display " + displayName);
        }

        for (const bench::Throttle& throttle :
             {bench::Throttle{rate, 0}, bench::Throttle{rate, reads}}) {
            std::vector<double> baseline, leanBaseline;
            std::vector<ProgramRun> cold, warm;
            const auto baselines = [&] {
                baseline.push_back(
                    BaselineRun(display, *group, setup, setup.baselineImage, throttle));
                if (!setup.leanBaselineImage.empty()) {
                    leanBaseline.push_back(
                        BaselineRun(display, *group, setup, setup.leanBaselineImage, throttle));
                }
            };
            for (int round = 0; round < runs; ++round) {
                // Alternate which goes first, so that neither always follows the other.
                if (round % 2 == 0) {
                    baselines();
                }
                ThrowIfInterrupted();
                {
                    const bench::MountedImage medium(setup.image, setup.mountPoint,
                                                     setup.readAheadKiB);
                    group->Limit(medium.Device(), throttle);
                    bench::OpenWatch watch(medium.Root());
                    cold.push_back(RunProgram(display, *group, medium, setup, &watch));
                    warm.push_back(RunProgram(display, *group, medium, setup, nullptr));
                }
                if (round % 2 == 1) {
                    baselines();
                }
                std::fprintf(
                    stderr,
                    "  %s round %d: main %.0f ms, verified %.0f ms, search %.0f / %.0f ms\n",
                    throttle.Text().c_str(), round + 1, cold.back().mainMs, cold.back().verifiedMs,
                    cold.back().searchMs, warm.back().searchMs);
            }
            Report(throttle, baseline, leanBaseline, cold, warm, floorBytes, setup);
            std::printf("  files opened before the main window (first round):\n");
            for (const auto& [file, size] : cold.front().files) {
                std::printf("    %s (%.1f KB)\n",
                            fs::path(file).lexically_relative(setup.mountPoint).c_str(),
                            static_cast<double>(size) / 1e3);
            }
        }
        XCloseDisplay(display);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "medium_bench: %s\n", error.what());
        rc = 1;
    }
    if (xStarted) {
        bench::MustRun(bench::Quoted(STOP_X) + " " + bench::Quoted(xState) + " > /dev/null",
                       "stop-x.sh");
    }
    std::error_code ignored;
    if (rc == 0) {
        fs::remove_all(work, ignored);
    } else {
        // What the program and the X session printed tells why the round failed.
        KeepOnlyLogs(work);
        std::fprintf(stderr, "medium_bench: the logs are kept in %s\n", work.c_str());
    }
    return rc;
}
