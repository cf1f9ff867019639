// Printing a revelation through the real print queue: the private CUPS of the fixture "cups",
// whose cups-pdf queue writes each job into CUPS_PDF_OUT under a name holding job_<id>.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <list>

#include "AppTestSupport.h"
#include "PrintQueueTestSupport.h"
#include "app/core/RevelationPrinter.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

using PrintQueueTest = tests::PrintQueueTestBase;

TEST_F(PrintQueueTest, PrintsTheRevelationsPdfFromTheArchive) {
    const std::string marker = "Objava 0182 " + std::to_string(getpid());
    tests::DiscBuilder disc;
    disc.Archive({{"0181", tests::OnePagePdf("wrong one")}, {"0182", tests::OnePagePdf(marker)}});
    const std::string tempDir = platform::TempDirPath();
    platform::ZipArchive archive;
    app::OpenRevelationArchive(archive, platform::ProgramPath(disc.Root()), tempDir);
    tests::RecordingBox box;
    app::SystemShell shell(box);
    tests::RecordingMessages messages;
    app::RevelationPrinter printer(archive, shell, messages, tempDir);

    const fs::path lpOutput = folder_.Path() / "lp.out";
    {
        tests::CapturedStdout capture(lpOutput);
        ASSERT_TRUE(printer.PrintRevelation(u"182"));
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(fs::exists(platform::NativePath(tempDir) / "rv0182.pdf"));

    std::string failure;
    const std::string printed = tests::PrintedText(lpOutput, output_, failure);
    ASSERT_FALSE(printed.empty()) << failure;
    EXPECT_NE(printed.find(marker), std::string::npos);
}

}  // namespace
