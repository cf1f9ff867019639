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

#include "common/TestFiles.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A one-page PDF that shows `text`, with a correct cross-reference table.
std::string SmallPdf(const std::string& text) {
    const std::string stream = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// What a command prints; the command is built by the test from its own folder names.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    pclose(pipe);
    return out;
}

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
                const std::string info = Output("pdfinfo " + Quoted(it->path().string()) + " 2>&1");
                if (info.find(title) == std::string::npos ||
                    info.find("Pages:") == std::string::npos) {
                    continue;  // another job, or not written completely yet
                }
                const std::string completed = Output("lpstat -W completed -o 2>&1");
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
    tests::WriteFile(file, SmallPdf("Objava " + stem));
    const std::string dir = WithBackslash(ProgramPath(file.parent_path()));

    ShellExecute("print", ProgramPath(file), dir);

    const auto [printed, job] = WaitForJob(stem);
    ASSERT_FALSE(printed.empty()) << "no completed job for " << stem << "; the queue:\n"
                                  << Output("lpstat -W all -o -p 2>&1");
    const std::string info = Output("pdfinfo " + Quoted(printed.string()));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_TRUE(fs::exists(file));  // printing leaves the file where it was
}

}  // namespace
}  // namespace platform
