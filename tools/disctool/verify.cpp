// disctool verify [DIR]: the program's start-up verification of the disc whose root is DIR
// (default: the current directory), without windows. Each event is one line on stdout, in
// order; the last line is "disc valid" (exit 0) or "disc invalid" (exit 1).
#include <atomic>
#include <iostream>

#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "tools/disctool/Command.h"
#include "tools/disctool/DiscFolder.h"
#include "verify/CheckInstallation.h"
#include "verify/LumoraCrypt.h"

namespace disctool {
namespace {

// The progress window as lines: "progress P TEXT" and "hidden", on the stream the diagnostic
// lines go to, so that the two kinds of line keep their order.
class StatusLines : public verify::StatusWindow {
public:
    explicit StatusLines(std::ostream& out) : out_(out) {}

    void ShowStatus(const std::u16string& text, int progress) override {
        out_ << "progress " << progress << ' ' << platform::ToSystemCodePage(text) << std::endl;
    }
    void HideStatusWindow() override { out_ << "hidden" << std::endl; }

private:
    std::ostream& out_;
};

}  // namespace

int RunVerify(const Arguments& args) {
    if (args.size() > 1) {
        throw UsageError("expects at most one DIR");
    }
    const std::filesystem::path root = RequireFolder(args.empty() ? "." : args[0]);
    StatusLines window(std::cout);
    platform::DiagnosticChannel channel(std::make_shared<platform::LineSink>(std::cout));
    verify::LumoraCrypt::ModuleStart();
    std::atomic<bool> invalid{false};
    const verify::VerificationOutcome outcome =
        verify::VerifyDisc(root, window, channel, {invalid});
    verify::LumoraCrypt::ModuleEnd();
    const bool valid = outcome == verify::VerificationOutcome::Valid;
    std::cout << (valid ? "disc valid" : "disc invalid") << std::endl;
    return valid ? kExitOk : kExitFailure;
}

}  // namespace disctool
