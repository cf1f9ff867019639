// Start-up of autorun_hr against a minimal Qt Widgets program (bench_minimal_window), side by
// side under a private X server with a window manager and a task bar (the end-to-end tests'
// start-x.sh): the time from starting the process to its main window being mapped, median of
// interleaved runs, and the peak resident memory once the window is up and the program has run
// on for a while (before any search). Prints both medians and their ratios.
//
//   startup_bench [--runs=N] [--settle-ms=MS] [--program=PATH] [--caption=TEXT] [--disc=DIR]
//                 [--as-disc] [--against=PATH]
//
// --against puts another build of autorun_hr in the baseline's place, started the same way
// from the same disc root (not with --as-disc): the lean program against this build's, say.
// The program defaults to the autorun_hr of this build, started from the root of --disc, or,
// when none is given, of a disc made afresh with make-e2e-disc.sh (its verification then runs
// while the window comes up). A build without autorun_hr measures the baseline against itself.
// --as-disc (with a --disc made by disctool build) starts both as the disc starts its program:
// autorun_hr through the disc's autorun.sh, on the loader, libraries and fonts of its folder,
// and the baseline from a copy of that folder through a script of the same form. Without
// --disc it then makes the full-size edition's disc (AUTORUN_BENCH_EDITION) with the program.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "ProcessEnd.h"
#include "XCaptions.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using bench::Median;
using bench::Option;

struct Candidate {
    std::string label;
    std::string program;
    std::string caption;
    fs::path workDir;
    bool captionArgument = false;  // the baseline takes its caption as its argument
};

struct Sample {
    double startMs = 0;
    long peakKiB = 0;
};

long PeakKiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

Sample Measure(Display* display, const Candidate& c, std::chrono::milliseconds settle,
               const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, c.workDir.c_str());
    std::string program = c.program, caption = c.caption;
    std::vector<char*> argv = {program.data(), nullptr};
    if (c.captionArgument) {
        argv = {program.data(), caption.data(), nullptr};
    }
    pid_t pid = -1;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    posix_spawn_file_actions_destroy(&actions);
    const bool mapped = bench::WaitForCaption(display, c.caption, true, 60s);
    const auto up = Clock::now();
    std::this_thread::sleep_for(settle);
    Sample sample;
    sample.peakKiB = PeakKiBOf(pid);
    sample.peakKiB = std::max(sample.peakKiB, bench::EndAndWait(pid).ru_maxrss);
    if (!mapped) {
        throw std::runtime_error(c.label + ": no window '" + c.caption + "' within 60 s (see " +
                                 log.string() + ")");
    }
    sample.startMs = std::chrono::duration<double, std::milli>(up - start).count();
    bench::WaitForCaption(display, c.caption, false, 10s);
    return sample;
}

bool AsDisc(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--as-disc") == 0) {
            return true;
        }
    }
    return false;
}

int RunShell(const std::string& command) {
    return std::system(command.c_str());
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::stoi(Option(argc, argv, "runs").value_or("15"));
    const std::chrono::milliseconds settle(
        std::stoi(Option(argc, argv, "settle-ms").value_or("1000")));
    std::string program = Option(argc, argv, "program").value_or(AUTORUN_HR_PROGRAM);

    char tmpl[] = "/tmp/startup-bench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = tmpl;
    const fs::path state = work / "x";
    setenv("TMPDIR", (work).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    Candidate baseline{"baseline", BASELINE_PROGRAM, "Baseline", work, true};
    Candidate candidate{fs::path(program).filename().string(), program,
                        Option(argc, argv, "caption").value_or("Lumora"), work};
    int rc = 0;
    try {
        if (program.empty()) {
            std::printf("This build has no autorun_hr: the baseline is measured against itself.\n");
            candidate = baseline;
            candidate.label = "baseline (again)";
        } else if (AsDisc(argc, argv)) {
            fs::path disc = Option(argc, argv, "disc").value_or("");
            if (disc.empty()) {
                disc = work / "disc";
                bench::BuildBenchDisc(bench::BenchEditionRoot(), work, DISCTOOL, disc, program);
            }
            candidate.workDir = disc;
            candidate.program = bench::DiscStartScript(disc).string();
            baseline.program =
                bench::BundleBaseline(disc, BASELINE_PROGRAM, work / "baseline-disc").string();
            baseline.workDir = work / "baseline-disc";
        } else if (const auto disc = Option(argc, argv, "disc")) {
            candidate.workDir = *disc;
        } else {
            candidate.workDir = work / "disc";
            if (RunShell(Quoted(MAKE_DISC) + " " + Quoted(candidate.workDir) + " " +
                         Quoted(DISCTOOL) + " > /dev/null") != 0) {
                throw std::runtime_error("make-e2e-disc.sh failed");
            }
        }
        if (const auto against = Option(argc, argv, "against"); against && !AsDisc(argc, argv)) {
            baseline = Candidate{"against " + fs::path(*against).parent_path().string(), *against,
                                 candidate.caption, candidate.workDir};
            candidate.label = fs::path(program).parent_path().string();
        }
        if (RunShell(Quoted(START_X) + " " + Quoted(state) + " " + Quoted(TASKBAR) +
                     " > /dev/null") != 0) {
            throw std::runtime_error("start-x.sh failed");
        }
        std::ifstream displayFile(state / "display");
        std::string displayName;
        std::getline(displayFile, displayName);
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("XAUTHORITY", (state / "Xauthority").c_str(), 1);
        bench::IgnoreXErrors();
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            throw std::runtime_error("cannot open " + displayName);
        }

        // One run of each first, not counted: it brings the libraries and fonts into the cache.
        Measure(display, baseline, settle, work / "baseline.log");
        Measure(display, candidate, settle, work / "candidate.log");
        std::vector<double> baseMs, candMs, baseKiB, candKiB;
        for (int i = 0; i < runs; ++i) {
            // Alternate which goes first, so that neither always follows the other.
            for (int k = 0; k < 2; ++k) {
                const bool base = (i + k) % 2 == 0;
                const Sample s = Measure(display, base ? baseline : candidate, settle,
                                         work / (base ? "baseline.log" : "candidate.log"));
                (base ? baseMs : candMs).push_back(s.startMs);
                (base ? baseKiB : candKiB).push_back(static_cast<double>(s.peakKiB));
            }
        }
        XCloseDisplay(display);

        const double bMs = Median(baseMs), cMs = Median(candMs);
        const double bKiB = Median(baseKiB), cKiB = Median(candKiB);
        std::printf("start-up to the window mapped, median of %d interleaved runs (%s):\n", runs,
                    candidate.workDir == work ? "no disc" : candidate.workDir.c_str());
        if (candidate.program != program) {
            std::printf(
                "  both started as the disc starts its program (its folder's loader, "
                "libraries and fonts.conf)\n");
        }
        std::printf("  %-18s %8.1f ms   (min %.1f, max %.1f)\n", baseline.label.c_str(), bMs,
                    *std::min_element(baseMs.begin(), baseMs.end()),
                    *std::max_element(baseMs.begin(), baseMs.end()));
        std::printf("  %-18s %8.1f ms   (min %.1f, max %.1f)\n", candidate.label.c_str(), cMs,
                    *std::min_element(candMs.begin(), candMs.end()),
                    *std::max_element(candMs.begin(), candMs.end()));
        std::vector<double> pairRatios;
        for (size_t i = 0; i < candMs.size(); ++i) {
            pairRatios.push_back(candMs[i] / baseMs[i]);
        }
        std::printf(
            "  ratio              %8.2fx  (goal: within 1.30x; of each round's pair: "
            "median %.2fx, min %.2fx, max %.2fx)\n",
            cMs / bMs, Median(pairRatios), *std::min_element(pairRatios.begin(), pairRatios.end()),
            *std::max_element(pairRatios.begin(), pairRatios.end()));
        std::printf("peak resident memory %d ms after the window came up, median:\n",
                    static_cast<int>(settle.count()));
        std::printf("  %-18s %8.0f KiB\n", baseline.label.c_str(), bKiB);
        std::printf("  %-18s %8.0f KiB\n", candidate.label.c_str(), cKiB);
        std::printf("  ratio              %8.2fx  (goal: within 1.50x)\n", cKiB / bKiB);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        rc = 1;
    }
    RunShell(Quoted(STOP_X) + " " + Quoted(state));
    fs::remove_all(work);
    return rc;
}
