// A document that no program opens, and a print that no queue takes, through the program's own
// parts: the system's shell (xdg-open finding no program for the file; lp on a scheduler whose
// queue is not the default) and the system message box, shown on the interface thread.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <list>
#include <optional>

#include "WindowTestSupport.h"
#include "app/core/DocumentLauncher.h"
#include "app/core/RevelationPrinter.h"
#include "app/core/Shell.h"
#include "app/windows/adapters/QtSystemMessageBox.h"
#include "app/windows/look/QtText.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "texts/ShellTexts.h"
#include "texts/UiTexts.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The box as the user meets it, closed with Enter.
struct SeenBox {
    ShownBox shown;
    bool ownerless = false;
    bool onInterfaceThread = false;
    bool closedByEnter = false;
};

std::optional<SeenBox> AwaitTheBox(const std::string& screenshot) {
    std::optional<SeenBox> seen;
    WhenModal([&](QWidget* modal) {
        SeenBox box{DescribeBox(modal), modal->parentWidget() == nullptr,
                    QThread::currentThread() == qApp->thread()};
        SaveScreenshot(*modal, screenshot);
        QTest::keyClick(modal, Qt::Key_Return);
        box.closedByEnter = !modal->isVisible();
        if (!box.closedByEnter) {
            qobject_cast<QMessageBox*>(modal)->done(QMessageBox::Ok);
        }
        seen = box;
    });
    WaitUntil([&] { return seen.has_value(); }, 30s);
    return seen;
}

void ExpectTheBoxTells(const std::optional<SeenBox>& seen, std::u16string_view text,
                       const std::string& file) {
    ASSERT_TRUE(seen) << "no box came";
    EXPECT_EQ(seen->shown.caption,
              app::windows::CodePageText(texts::Texts().txtErrorCaption).toStdString().c_str());
    EXPECT_TRUE(seen->shown.critical);
    EXPECT_EQ(seen->shown.text.toStdString(),
              app::windows::LabelText(texts::FormatText(text, platform::FromSystemCodePage(file)))
                  .toStdString());
    EXPECT_TRUE(seen->ownerless);
    EXPECT_TRUE(seen->onInterfaceThread);
    EXPECT_TRUE(seen->closedByEnter);
}

// xdg-open in a private home with no association at all, and no browser to fall back to.
class NoAssociations {
public:
    explicit NoAssociations(const fs::path& folder) {
        const fs::path home = folder / "home";
        fs::create_directories(folder / "no-system-data");
        fs::create_directories(home);
        env_.emplace_back("HOME", home.string());
        env_.emplace_back("XDG_CONFIG_HOME", (home / ".config").string());
        env_.emplace_back("XDG_DATA_HOME", (home / ".local/share").string());
        env_.emplace_back("XDG_CACHE_HOME", (home / ".cache").string());
        env_.emplace_back("XDG_CONFIG_DIRS", (folder / "no-system-data").string());
        env_.emplace_back("XDG_DATA_DIRS", (folder / "no-system-data").string());
        env_.emplace_back("BROWSER", "false");
        env_.emplace_back("MAILCAPS", (folder / "no-system-data" / "mailcap").string());
    }

private:
    std::list<ScopedEnv> env_;
};

TEST(RefusalBox, DocumentThatNoProgramOpensIsToldWithItsPath) {
    TempFolder folder;
    const NoAssociations desktop(folder.Path());
    const fs::path disc = folder.Path() / "disc";
    WriteFile(disc / "Docs" / "untranslated", "no program opens this\n");

    app::windows::QtSystemMessageBox box;
    app::SystemShell shell(box);
    RecordingApplication application;
    std::atomic<bool> invalid{false};
    const app::DocumentLauncher launcher(shell, application, platform::CurrentDirPathOf(disc),
                                         invalid);
    launcher.OpenDiscDocument("Docs\\untranslated");
    ExpectTheBoxTells(AwaitTheBox("refusal-no-program"), texts::txtNoProgramForFile,
                      (disc / "Docs" / "untranslated").string());
}

// The fixture cups_no_default: its queue is not the default, and lp names no destination.
TEST(RefusalBox, PrintWithNoDefaultQueueIsToldWithThePrintFile) {
    if (std::getenv("CUPS_SERVER") == nullptr) {
        GTEST_SKIP() << "needs the fixture cups_no_default (CUPS_SERVER)";
    }
    TempFolder folder;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().string());
    const ScopedEnv home("HOME", folder.Path().string());  // no lpoptions of the user's
    const ScopedEnv lpDest("LPDEST", std::nullopt);
    const ScopedEnv printer("PRINTER", std::nullopt);
    DiscBuilder disc;
    disc.Archive({{"0182", OnePagePdf("Objava 0182")}});
    const std::string tempDir = platform::TempDirPath();
    platform::ZipArchive archive;
    app::OpenRevelationArchive(archive, platform::ProgramPath(disc.Root()), tempDir);

    app::windows::QtSystemMessageBox box;
    app::SystemShell shell(box);
    RecordingMessages messages;
    app::RevelationPrinter revelations(archive, shell, messages, tempDir);
    EXPECT_TRUE(revelations.PrintRevelation(u"182"));
    ExpectTheBoxTells(AwaitTheBox("refusal-no-printer"), texts::txtNoPrinter,
                      (platform::NativePath(tempDir) / "rv0182.pdf").string());
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace tests
