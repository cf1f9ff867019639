// Start-up of the disc's program in a clean root against the same program on the host: the
// time from starting the process to its main window being mapped, median of interleaved runs,
// under a private X server (the end-to-end tests' start-x.sh). The root run starts the disc's
// own autorun.sh from the disc mounted read-only (tests/disc-roots/run-in-root.sh); the host
// run starts PROGRAM from the disc root with the host's libraries and fonts; a third starts
// the disc's autorun.sh on the host. The root's set-up (the private mount namespace, its mounts
// and chroot) is no part of a user's start: the root run is timed once from the start of that
// set-up and once from the start of autorun.sh in the root, and the set-up alone (running
// /bin/true) is timed too.
// Then one run in
// the root with the disc's files dropped from the page cache: the bytes of each disc file in
// the cache when the main window is mapped, that is, what was read from the disc.
//
//   root_start_bench --root=DIR --disc=DIR --program=PATH [--runs=N]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchOptions.h"
#include "BenchStats.h"
#include "ProcessEnd.h"
#include "platform/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using bench::Median;
using bench::Option;

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}  // windows may vanish while we look

bool IsViewableMain(Display* display, Window window) {
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, netName, 0, 64, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        found = std::string(reinterpret_cast<char*>(data), count) == "Lumora";
        XFree(data);
    }
    return found;
}

// A viewable "Lumora" among the top-level windows and their children (a window manager's
// frames hold the clients).
bool MainWindowMapped(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = IsViewableMain(display, children[i]);
        Window r = 0, p = 0, *inner = nullptr;
        unsigned int n = 0;
        if (!found && XQueryTree(display, children[i], &r, &p, &inner, &n)) {
            for (unsigned int k = 0; k < n && !found; ++k) {
                found = IsViewableMain(display, inner[k]);
            }
            if (inner != nullptr) {
                XFree(inner);
            }
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

pid_t Start(const std::vector<std::string>& args, const fs::path& workDir, const fs::path& log) {
    return platform::ChildProcess(args)
        .WorkingFolder(workDir)
        .OpenFile(1, log, O_WRONLY | O_CREAT | O_TRUNC, 0644)
        .Duplicate(1, 2)
        .Start();
}

void End(Display* display, pid_t pid) {
    bench::EndAndWait(pid);
    const auto end = Clock::now() + 10s;
    while (MainWindowMapped(display) && Clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
}

// Starts the program, waits for its main window; returns the milliseconds. `atMap` runs while
// it is still up.
// Starts a command that prints "ready" once it is set up and then waits for a line on its
// input; returns once it is ready, with the pipe to send that line through.
pid_t StartGated(const std::vector<std::string>& args, const fs::path& workDir, const fs::path& log,
                 int& gate) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    platform::ChildProcess child(args);
    child.WorkingFolder(workDir)
        .Duplicate(input[0], 0)
        .Duplicate(output[1], 1)
        .OpenFile(2, log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd : {input[0], input[1], output[0], output[1]}) {
        child.Close(fd);
    }
    const pid_t pid = child.Start();
    close(input[0]);
    close(output[1]);
    char ready[6] = {};
    size_t got = 0;
    while (got < sizeof ready) {
        const ssize_t n = read(output[0], ready + got, sizeof ready - got);
        if (n <= 0) {
            throw std::runtime_error("the gated command did not get ready; see " + log.string());
        }
        got += static_cast<size_t>(n);
    }
    close(output[0]);
    gate = input[1];
    return pid;
}

double Measure(Display* display, const std::vector<std::string>& args, const fs::path& workDir,
               const fs::path& log, const std::function<void(pid_t)>& atMap = nullptr,
               bool gated = false) {
    int gate = -1;
    pid_t pid = gated ? StartGated(args, workDir, log, gate) : 0;
    const auto start = Clock::now();
    if (gated) {
        if (write(gate, "\n", 1) != 1) {
            throw std::runtime_error("cannot open the gate");
        }
        close(gate);
    } else {
        pid = Start(args, workDir, log);
    }
    while (!MainWindowMapped(display)) {
        if (Clock::now() - start > 60s || waitpid(pid, nullptr, WNOHANG) == pid) {
            throw std::runtime_error("no main window; see " + log.string());
        }
        std::this_thread::sleep_for(1ms);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (atMap) {
        atMap(pid);
    }
    std::this_thread::sleep_for(300ms);
    End(display, pid);
    return ms;
}

// Bytes of the file in the page cache.
uint64_t CachedBytes(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    uint64_t cached = 0;
    if (size > 0) {
        void* map = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = sysconf(_SC_PAGESIZE);
            std::vector<unsigned char> resident((static_cast<size_t>(size) + page - 1) / page);
            if (mincore(map, static_cast<size_t>(size), resident.data()) == 0) {
                for (unsigned char r : resident) {
                    cached += (r & 1) ? static_cast<uint64_t>(page) : 0;
                }
            }
            munmap(map, static_cast<size_t>(size));
        }
    }
    close(fd);
    return std::min<uint64_t>(cached, static_cast<uint64_t>(size));
}

void DropFromCache(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd >= 0) {
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    const auto root = Option(argc, argv, "root");
    const auto discOption = Option(argc, argv, "disc");
    const auto program = Option(argc, argv, "program");
    if (!root || !discOption || !program) {
        std::fprintf(stderr,
                     "usage: root_start_bench --root=DIR --disc=DIR --program=PATH "
                     "[--runs=N]\n");
        return 2;
    }
    const fs::path disc = fs::canonical(*discOption);
    const int runs = std::stoi(Option(argc, argv, "runs").value_or("11"));
    char tmpl[] = "/tmp/root-start-bench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        return 1;
    }
    const fs::path work = tmpl;
    const fs::path state = work / "x";
    int rc = 0;
    try {
        if (std::system(
                ("'" START_X "' '" + state.string() + "' '" TASKBAR "' > /dev/null").c_str()) !=
            0) {
            throw std::runtime_error("start-x.sh failed");
        }
        const std::string displayName = ReadAll(state / "display");
        setenv("DISPLAY", displayName.substr(0, displayName.find('\n')).c_str(), 1);
        setenv("XAUTHORITY", (state / "Xauthority").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        XSetErrorHandler(IgnoreXErrors);
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            throw std::runtime_error("cannot open the display");
        }
        const std::vector<std::string> host = {*program};
        const std::vector<std::string> inRoot = {RUN_IN_ROOT, fs::canonical(*root).string(),
                                                 disc.string(), state.string(),
                                                 "/media/disc/autorun.sh"};
        const std::vector<std::string> hostDisc = {(disc / "autorun.sh").string()};
        std::vector<std::string> setUp = inRoot;
        setUp.back() = "/bin/true";
        // The same, timed from autorun.sh's start once the root is set up.
        std::vector<std::string> inRootGated = inRoot;
        inRootGated.back() = "/bin/sh";
        inRootGated.insert(inRootGated.end(),
                           {"-c", "echo ready; read line; exec /media/disc/autorun.sh"});
        const std::vector<std::vector<std::string>> candidates = {host, hostDisc, inRoot,
                                                                  inRootGated};
        const char* labels[] = {"host, host's libraries", "host, disc's autorun.sh",
                                "clean root, autorun.sh", "the same, from its start"};
        const auto measure = [&](size_t c) {
            return Measure(display, candidates[c], disc, work / "run.log", nullptr, c == 3);
        };
        // One run of each first, not counted: the libraries and the font caches are made.
        for (size_t c = 0; c < candidates.size(); ++c) {
            measure(c);
        }
        std::vector<std::vector<double>> ms(candidates.size());
        std::vector<double> setUpMs;
        for (int i = 0; i < runs; ++i) {
            for (size_t k = 0; k < candidates.size(); ++k) {
                const size_t c = (i + k) % candidates.size();  // each goes first in turn
                ms[c].push_back(measure(c));
            }
            const auto start = Clock::now();
            int status = 0;
            waitpid(Start(setUp, disc, work / "setup.log"), &status, 0);
            setUpMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("start-up to the main window mapped, median of %d interleaved runs:\n", runs);
        for (size_t c = 0; c < candidates.size(); ++c) {
            std::printf("  %-26s %7.1f ms (min %.1f, max %.1f)  %.2fx\n", labels[c], Median(ms[c]),
                        *std::min_element(ms[c].begin(), ms[c].end()),
                        *std::max_element(ms[c].begin(), ms[c].end()),
                        Median(ms[c]) / Median(ms[0]));
        }
        const double s = Median(setUpMs);
        std::printf("  the root's set-up alone    %7.1f ms; the root less it: %.2fx the host's\n",
                    s, (Median(ms[2]) - s) / Median(ms[0]));

        // Cold: the disc's files out of the page cache, then what is in it at the map.
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(disc)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
                DropFromCache(entry.path());
            }
        }
        std::map<uint64_t, std::vector<std::string>, std::greater<>> read;
        uint64_t total = 0, rchar = 0, mappedKiB = 0;
        size_t filesRead = 0;
        const double coldMs = Measure(display, inRoot, disc, work / "root.log", [&](pid_t pid) {
            for (const fs::path& file : files) {
                if (const uint64_t bytes = CachedBytes(file)) {
                    read[bytes].push_back(fs::relative(file, disc).string());
                    total += bytes;
                    ++filesRead;
                }
            }
            const std::string io = ReadAll("/proc/" + std::to_string(pid) + "/io");
            rchar = std::strtoull(io.c_str() + io.find("rchar:") + 6, nullptr, 10);
            // The pages of the disc's files that the process has mapped in (its libraries'
            // code and data as far as it touched them), apart from the cache's read-ahead.
            std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
            bool onDisc = false;
            for (std::string line; std::getline(smaps, line);) {
                const bool header =
                    !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                    line.find('-') != std::string::npos && line.find(':') > line.find(' ');
                if (header) {
                    onDisc = line.find("/media/disc/") != std::string::npos;
                } else if (onDisc && line.rfind("Rss:", 0) == 0) {
                    mappedKiB += std::strtoull(line.c_str() + 4, nullptr, 10);
                }
            }
        });
        std::printf("cold start in the root (disc files dropped from the page cache): %.1f ms\n",
                    coldMs);
        std::printf(
            "  read from the disc by the main window's mapping: %.1f MiB in %zu files "
            "(read calls of the process: %.1f MiB)\n",
            static_cast<double>(total) / (1 << 20), filesRead,
            static_cast<double>(rchar) / (1 << 20));
        std::printf(
            "  of the disc's files mapped into the process and touched: %.1f MiB\n"
            "  the largest files read:\n",
            static_cast<double>(mappedKiB) / 1024);
        int shown = 0;
        for (const auto& [bytes, names] : read) {
            for (const std::string& name : names) {
                if (shown++ < 25) {
                    std::printf("    %9.1f KiB  %s\n", static_cast<double>(bytes) / 1024,
                                name.c_str());
                }
            }
        }
        XCloseDisplay(display);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "root_start_bench: %s\n", failure.what());
        rc = 1;
    }
    std::system(("'" STOP_X "' '" + state.string() + "' > /dev/null 2>&1").c_str());
    if (rc == 0) {
        fs::remove_all(work);
    }
    return rc;
}
