#include "common/BoundedRun.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <new>
#include <stdexcept>
#include <thread>

namespace tests {
namespace {

// A field of /proc/self/status in KiB ("VmSize", "VmRSS"); 0 when it cannot be read.
int64_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoll(line.substr(field.size() + 1));
        }
    }
    return 0;
}

// Where the child reports; set in the child only.
int gReportFd = -1;

// An allocation beyond the bound ends the child at once: code under test that catches every
// exception would otherwise turn std::bad_alloc into the refusal the test expects.
[[noreturn]] void OutOfMemory() {
    static const char kReport[] = "0\nran out of its memory bound";
    const ssize_t ignored = write(gReportFd, kReport, sizeof kReport - 1);
    (void)ignored;
    _exit(0);
}

[[noreturn]] void RunChild(const Bounds& bounds, const std::function<std::string()>& work,
                           int reportFd) {
    const rlim_t space =
        static_cast<rlim_t>(StatusKiB("VmSize")) * 1024 + static_cast<rlim_t>(bounds.memoryBytes);
    const rlimit memory{space, space};
    const auto cpuSeconds = static_cast<rlim_t>(bounds.time.count() / 1000 + 2);
    const rlimit cpu{cpuSeconds, cpuSeconds};
    // The peak resident size starts again from the present one ("5" resets it).
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const int64_t startKiB = StatusKiB("VmRSS");
    gReportFd = reportFd;
    std::set_new_handler(&OutOfMemory);
    std::string failure;
    if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) {
        failure = "the limits could not be set";
    } else {
        failure = detail::WorkReport(work);
    }
    // The peak resident size since the start, then what the work reported.
    const std::string report =
        std::to_string(StatusKiB("VmHWM") - startKiB) + "\n" + failure.substr(0, 4000);
    const ssize_t ignored = write(reportFd, report.data(), report.size());
    (void)ignored;
    _exit(0);
}

}  // namespace

BoundedResult RunBounded(const Bounds& bounds, const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        close(pipeEnds[0]);
        RunChild(bounds, work, pipeEnds[1]);
    }
    close(pipeEnds[1]);

    BoundedResult result;
    result.peakGrowthKiB = 0;  // measured here: 0 when the child reports nothing
    int status = 0;
    const auto deadline = start + bounds.time;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            result.ending = BoundedResult::Ending::OutOfTime;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.ending != BoundedResult::Ending::OutOfTime && WIFSIGNALED(status)) {
        result.ending = BoundedResult::Ending::Signalled;
    }
    std::string report;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    const size_t newline = report.find('\n');
    if (newline != std::string::npos) {
        result.peakGrowthKiB = std::max<int64_t>(0, std::stoll(report.substr(0, newline)));
        result.failure = report.substr(newline + 1);
    } else if (result.ending == BoundedResult::Ending::Returned) {
        result.failure = "the work reported nothing";
    }
    return result;
}

}  // namespace tests
