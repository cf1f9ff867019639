/*
 * Follows one print job from what lp says to the text on the printed page. CapturedStdout collects
 * lp's output in a file; PrintedText takes the job number from it, waits until lpstat lists the
 * job as completed, finds the PDF carrying that number and returns its text. Each wait has its own
 * time limit, and a stage that fails leaves its reason in `failure`.
 */
#include "PrintQueueTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <vector>

#include "common/Process.h"
#include "common/TestFiles.h"

namespace tests {

namespace fs = std::filesystem;

void PrintQueueTestBase::SetUp() {
    const char* server = std::getenv("CUPS_SERVER");
    const char* out = std::getenv("CUPS_PDF_OUT");
    if (server == nullptr || out == nullptr) {
        // The skip also leaves SetUp, so output_ and env_ stay empty and the test body does not
        // run.
        GTEST_SKIP() << "needs the fixture cups (CUPS_SERVER, CUPS_PDF_OUT)";
    }
    output_ = out;
    env_.emplace_back("XDG_RUNTIME_DIR", folder_.Path().string());
}

CapturedStdout::CapturedStdout(const fs::path& file) {
    // Text still buffered belongs to the old output; without the flush it would end up in the
    // file. The switch is made on the descriptor itself so that child processes inherit it.
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

CapturedStdout::~CapturedStdout() {
    // Flushed before the old descriptor returns, so that text written during the capture still
    // goes to the file.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

namespace {

// Makes the shell take blanks and special characters literally; the path must not hold a single
// quote itself.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

std::string PrintedText(const fs::path& lpOutput, const fs::path& cupsPdfOut,
                        std::string& failure) {
    // The greedy part runs to the last hyphen before the digits: "request id is my-queue-12" gives
    // job 12.
    const std::regex requestId("request id is \\S+-([0-9]+)");
    const std::string job = WaitFor([&] {
        std::smatch match;
        const std::string said = ReadFile(lpOutput);
        return std::regex_search(said, match, requestId) ? match[1].str() : std::string();
    });
    if (job.empty()) {
        failure = "lp said: " + ReadFile(lpOutput);
        return {};
    }
    const std::string completed = WaitFor([&] {
        const std::string jobs = CommandOutput("lpstat -W completed -o 2>&1");
        // The hyphen and the blank enclose the number, so job 2 is not found in the entry of job
        // 12.
        return jobs.find("-" + job + " ") != std::string::npos ? jobs : std::string();
    });
    if (completed.empty()) {
        failure = "job " + job + " not completed:\n" + CommandOutput("lpstat -W all -o -p 2>&1");
        return {};
    }
    // cups-pdf may still be writing when the scheduler already counts the job as done. Where
    // the job number stands in the name depends on its settings: match the number alone.
    const std::regex ofThisJob("(^|[^0-9A-Za-z])job_" + job + "([^0-9]|$)");
    const std::string printed = WaitFor([&]() -> std::string {
        std::error_code error;
        for (fs::directory_iterator it(cupsPdfOut, error), end; !error && it != end;
             it.increment(error)) {
            // For job 12 the name job_12.pdf fits, but job_123.pdf does not.
            if (!std::regex_search(it->path().filename().string(), ofThisJob)) {
                continue;
            }
            // pdfinfo reports pages only for a PDF it can read, so a half-written file is passed
            // over and tried again in the next round.
            if (CommandOutput("pdfinfo " + Quoted(it->path()) + " 2>/dev/null").find("Pages:") !=
                std::string::npos) {
                return it->path().string();
            }
        }
        return {};
    });
    if (printed.empty()) {
        failure = "no complete output of job " + job + " in " + cupsPdfOut.string();
        return {};
    }
    if (CommandOutput("pdfinfo " + Quoted(printed)).find("Pages:           1") ==
        std::string::npos) {
        failure = "the output of job " + job + " is not one page";
        return {};
    }
    return CommandOutput("pdftotext " + Quoted(printed) + " -");
}

}  // namespace tests
