// The "print" verb against a real print queue: the private CUPS of the fixture "cups"
// (cups/start-cups.sh), whose cups-pdf queue writes each job into CUPS_PDF_OUT.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <regex>
#include <thread>

#include "common/Process.h"
#include "common/TestFiles.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

class ShellPrintTest : public testing::Test {
protected:
    void SetUp() override {
        const char* server = getenv("CUPS_SERVER");
        const char* out = getenv("CUPS_PDF_OUT");
        if (server == nullptr || out == nullptr) {
            GTEST_SKIP() << "needs the fixture cups (CUPS_SERVER, CUPS_PDF_OUT)";
        }
        output_ = out;
    }

    // The cups-pdf output whose document title holds `title`, and its job number, once the
    // scheduler lists the job as completed and the PDF is whole (bounded wait).
    std::pair<fs::path, std::string> WaitForJob(const std::string& title) {
        const std::regex jobNumber("job_([0-9]+)");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            for (fs::directory_iterator it(output_, error), end; !error && it != end;
                 it.increment(error)) {
                const std::string name = it->path().filename().string();
                std::smatch match;
                if (!std::regex_search(name, match, jobNumber)) {
                    continue;
                }
                const std::string info =
                    tests::CommandOutput("pdfinfo " + Quoted(it->path().string()) + " 2>&1");
                if (info.find(title) == std::string::npos ||
                    info.find("Pages:") == std::string::npos) {
                    continue;  // another job, or not written completely yet
                }
                const std::string completed = tests::CommandOutput("lpstat -W completed -o 2>&1");
                if (completed.find("-" + match[1].str() + " ") != std::string::npos) {
                    return {it->path(), match[1].str()};
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    tests::TempFolder folder_;
    fs::path output_;
};

TEST_F(ShellPrintTest, PrintsAPdfThroughTheDefaultQueue) {
    const std::string stem =
        "rv" + std::to_string(std::random_device{}() % 1000000) + "-" + std::to_string(getpid());
    // A folder with a blank, and a name that lp must not take for an option.
    const fs::path file = folder_ / "temp dir" / ("-" + stem + ".pdf");
    tests::WriteFile(file, tests::OnePagePdf("Objava " + stem));
    const std::string dir = WithBackslash(ProgramPath(file.parent_path()));

    ShellExecute("print", ProgramPath(file), dir);

    const auto [printed, job] = WaitForJob(stem);
    ASSERT_FALSE(printed.empty()) << "no completed job for " << stem << "; the queue:\n"
                                  << tests::CommandOutput("lpstat -W all -o -p 2>&1");
    const std::string info = tests::CommandOutput("pdfinfo " + Quoted(printed.string()));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_TRUE(fs::exists(file));  // printing leaves the file where it was
}

}  // namespace
}  // namespace platform
