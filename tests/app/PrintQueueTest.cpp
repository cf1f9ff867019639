// Printing a revelation through the real print queue: the private CUPS of the fixture "cups",
// whose cups-pdf queue writes each job into CUPS_PDF_OUT under a name holding job_<id>.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <regex>
#include <thread>

#include "TestSupport.h"
#include "app/RevelationPrinter.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Sends this process's standard output to a file while it lives, so that what the detached lp
// prints (its request id) can be read back.
class CapturedStdout {
public:
    explicit CapturedStdout(const fs::path& file) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~CapturedStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

private:
    int saved_;
};

class PrintQueueTest : public testing::Test {
protected:
    void SetUp() override {
        const char* server = std::getenv("CUPS_SERVER");
        const char* out = std::getenv("CUPS_PDF_OUT");
        if (server == nullptr || out == nullptr) {
            GTEST_SKIP() << "needs the fixture cups (CUPS_SERVER, CUPS_PDF_OUT)";
        }
        output_ = out;
        env_.emplace_back("XDG_RUNTIME_DIR", folder_.Path().string());
    }

    // Polls (bounded) until `found` gives a non-empty text.
    template <typename Probe>
    static std::string WaitFor(Probe found) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            if (std::string result = found(); !result.empty()) {
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }

    tests::TempFolder folder_;
    fs::path output_;
    std::list<tests::ScopedEnv> env_;
};

TEST_F(PrintQueueTest, PrintsTheRevelationsPdfFromTheArchive) {
    const std::string marker = "Objava 0182 " + std::to_string(getpid());
    tests::DiscBuilder disc;
    disc.Archive({{"0181", tests::OnePagePdf("wrong one")}, {"0182", tests::OnePagePdf(marker)}});
    const std::string tempDir = platform::TempDirPath();
    platform::ZipArchive archive;
    app::OpenRevelationArchive(archive, platform::ProgramPath(disc.Root()), tempDir);
    app::SystemShell shell;
    tests::RecordingMessages messages;
    app::RevelationPrinter printer(archive, shell, messages, tempDir);

    const fs::path lpOutput = folder_.Path() / "lp.out";
    {
        CapturedStdout capture(lpOutput);
        ASSERT_TRUE(printer.PrintRevelation(u"182"));
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(fs::exists(platform::NativePath(tempDir) / "rv0182.pdf"));

    const std::regex requestId("request id is \\S+-([0-9]+)");
    const std::string job = WaitFor([&] {
        std::smatch match;
        const std::string said = tests::ReadFile(lpOutput);
        return std::regex_search(said, match, requestId) ? match[1].str() : std::string();
    });
    ASSERT_FALSE(job.empty()) << "lp said: " << tests::ReadFile(lpOutput);

    const std::string completed = WaitFor([&] {
        const std::string jobs = tests::CommandOutput("lpstat -W completed -o 2>&1");
        return jobs.find("-" + job + " ") != std::string::npos ? jobs : std::string();
    });
    ASSERT_FALSE(completed.empty()) << "job " << job << " not completed:\n"
                                    << tests::CommandOutput("lpstat -W all -o -p 2>&1");

    // cups-pdf may still be writing when the scheduler already counts the job as done. Where
    // the job number stands in the name depends on its settings: match the number alone.
    const std::regex ofThisJob("(^|[^0-9A-Za-z])job_" + job + "([^0-9]|$)");
    const std::string printed = WaitFor([&]() -> std::string {
        std::error_code error;
        for (fs::directory_iterator it(output_, error), end; !error && it != end;
             it.increment(error)) {
            if (!std::regex_search(it->path().filename().string(), ofThisJob)) {
                continue;
            }
            if (tests::CommandOutput("pdfinfo " + Quoted(it->path()) + " 2>/dev/null")
                    .find("Pages:") != std::string::npos) {
                return it->path().string();
            }
        }
        return {};
    });
    ASSERT_FALSE(printed.empty()) << "no complete output of job " << job << " in " << output_;
    EXPECT_NE(tests::CommandOutput("pdfinfo " + Quoted(printed)).find("Pages:           1"),
              std::string::npos);
    EXPECT_NE(tests::CommandOutput("pdftotext " + Quoted(printed) + " -").find(marker),
              std::string::npos);
}

}  // namespace
