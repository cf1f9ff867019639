#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <string>
#include <thread>

#include "AppTestSupport.h"

namespace tests {

// A test that prints into the private print queue of the fixture "cups" (CUPS_SERVER, whose
// cups-pdf queue writes each job into CUPS_PDF_OUT); skipped without it. The run's temporary
// directory is a folder of the test's own.
class PrintQueueTestBase : public testing::Test {
protected:
    void SetUp() override;

    TempFolder folder_;
    std::filesystem::path output_;
    std::list<ScopedEnv> env_;
};

// Sends this process's standard output to a file while it lives, so that what the detached lp
// prints (its request id) can be read back.
class CapturedStdout {
public:
    explicit CapturedStdout(const std::filesystem::path& file);
    ~CapturedStdout();
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

private:
    int saved_;
};

// Polls (bounded, a minute) until `found` gives a non-empty text.
template <typename Probe>
std::string WaitFor(Probe found) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        if (std::string result = found(); !result.empty()) {
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// What came out of the private print queue of the fixture "cups" for the job whose request id
// lp wrote into lpOutput: the text of the printed PDF (found in cupsPdfOut), or, when the job
// did not get through, an empty text with `failure` telling why.
std::string PrintedText(const std::filesystem::path& lpOutput,
                        const std::filesystem::path& cupsPdfOut, std::string& failure);

}  // namespace tests
