// disctool verify [DIR]: the program's start-up verification of the disc whose root is DIR
// (default: the current directory), without windows. Each event is one line on stdout, in
// order; the last line is "disc valid" (exit 0) or "disc invalid" (exit 1), and an invalid disc's
// reason, its first failing check and file, goes to stderr.
//
// disctool verify --full [--json] [DIR]: every recorded entry and every entry of the disc, not
// a sample. Lists each mismatch and ends with a one-line verdict (exit 0 only when the disc is
// valid); --json prints one object instead.
#include <atomic>
#include <iostream>

#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "tools/disctool/building/FullCheck.h"
#include "tools/disctool/building/VerificationReport.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/commands/ParsedArguments.h"
#include "tools/disctool/io/DiscFolder.h"
#include "tools/disctool/io/JsonText.h"
#include "tools/disctool/io/Messages.h"
#include "verify/CheckInstallation.h"
#include "verify/ControlFile.h"
#include "verify/CryptModuleScope.h"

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

// The diagnostic lines as they come, and what they find, for the reason of a "disc invalid".
class LinesAndFindings : public platform::DiagnosticSink {
public:
    explicit LinesAndFindings(std::ostream& out) : lines_(out) {}

    void Write(const platform::DiagnosticEvent& event) override {
        lines_.Write(event);
        findings_.Write(event);
    }
    const VerificationFindings& Findings() const { return findings_; }

private:
    platform::LineSink lines_;
    VerificationFindings findings_;
};

int RunSampleVerification(const std::filesystem::path& root) {
    StatusLines window(std::cout);
    const auto sink = std::make_shared<LinesAndFindings>(std::cout);
    platform::DiagnosticChannel channel(sink);
    const verify::CryptModuleScope crypt;
    std::atomic<bool> invalid{false};
    const verify::VerificationOutcome outcome =
        verify::VerifyDisc(root, window, channel, {invalid});
    const bool valid = outcome == verify::VerificationOutcome::Valid;
    std::cout << (valid ? "disc valid" : "disc invalid") << std::endl;
    if (!valid) {
        ErrorLine() << "disc invalid: " << sink->Findings().FirstReason() << '\n';
    }
    return valid ? kExitOk : kExitFailure;
}

nlohmann::ordered_json PathList(const std::vector<std::string>& paths) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& path : paths) {
        list.push_back(JsonStringFromUtf8Bytes(path));
    }
    return list;
}

void PrintJson(const FullCheckResult& result, const std::string& error) {
    nlohmann::ordered_json document;
    document["verdict"] = error.empty() && result.Valid() ? "valid" : "invalid";
    document["missing"] = PathList(result.missing);
    document["changed"] = PathList(result.changed);
    document["unrecorded"] = PathList(result.unrecorded);
    if (!error.empty()) {
        document["error"] = JsonStringFromUtf8Bytes(error);
    }
    std::cout << DumpJson(document, -1) << '\n';
}

// The first mismatch as the lines name it, or why the control file cannot be used.
std::string FirstMismatch(const FullCheckResult& result, const std::string& error) {
    if (!error.empty()) {
        return error;
    }
    if (!result.missing.empty()) {
        return "missing: " + result.missing.front();
    }
    if (!result.changed.empty()) {
        return "changed: " + result.changed.front();
    }
    return "not recorded: " + result.unrecorded.front();
}

void PrintLines(const FullCheckResult& result) {
    for (const std::string& path : result.missing) {
        std::cout << "missing: " << path << '\n';
    }
    for (const std::string& path : result.changed) {
        std::cout << "changed: " << path << '\n';
    }
    for (const std::string& path : result.unrecorded) {
        std::cout << "not recorded: " << path << '\n';
    }
    if (result.Valid()) {
        std::cout << "disc valid: all " << result.recordedEntries
                  << " recorded entries present and unchanged, nothing unrecorded\n";
    } else {
        std::cout << "disc invalid: " << result.missing.size() << " missing, "
                  << result.changed.size() << " changed, " << result.unrecorded.size()
                  << " not recorded\n";
    }
}

int RunFullVerification(const std::filesystem::path& root, bool json) {
    const platform::DiscFileSystem disc(root);
    ProgressBar bar;
    FullCheckResult result;
    std::string error;
    const verify::CryptModuleScope crypt;
    std::unique_ptr<persist::DMap> state;
    try {
        state = verify::ReadControlFile(disc);
    } catch (const std::exception& failure) {
        error = "the control file cannot be read: " + WithPasswordHint(failure.what());
    }
    if (state) {
        try {
            result = CheckDiscFully(disc, *state, bar, std::cerr);
        } catch (const std::exception& failure) {
            error = std::string("the control file is damaged: ") + failure.what();
        }
    }
    if (json) {
        PrintJson(result, error);
    } else if (!error.empty()) {
        std::cout << "disc invalid: " << error << '\n';
    } else {
        PrintLines(result);
    }
    const bool valid = error.empty() && result.Valid();
    if (!valid) {
        ErrorLine() << "disc invalid: " << FirstMismatch(result, error) << '\n';
    }
    return valid ? kExitOk : kExitFailure;
}

int RunVerify(const Arguments& args) {
    const ParsedArguments given(VerifyCommand(), args);
    const bool full = given.Has("--full");
    const bool json = given.Has("--json");
    const std::vector<std::string>& folders = given.Operands();
    if (folders.size() > 1) {
        throw UsageError("expects at most one DIR");
    }
    if (json && !full) {
        throw UsageError("--json goes with --full");
    }
    const std::filesystem::path root = RequireFolder(folders.empty() ? "." : folders[0]);
    return full ? RunFullVerification(root, json) : RunSampleVerification(root);
}

}  // namespace

const Command& VerifyCommand() {
    static const Command command{
        "verify",
        "verify [--full [--json]] [DIR]",
        "run the program's verification of a disc, or check every file",
        "Runs the program's start-up verification on the disc whose root is DIR (default: the "
        "current folder), without windows, and prints its events one a line: the progress "
        "window's texts and the diagnostic messages. The last line is \"disc valid\" or \"disc "
        "invalid\"; with \"disc invalid\", a line on stderr says why: the first check that "
        "failed and its file, or why the control file cannot be read.",
        {{"--full",
          "check every recorded entry and every entry of the disc instead of a sample; list "
          "each missing, changed and unrecorded entry and end with a one-line verdict; an "
          "invalid disc's first mismatch goes to stderr too"},
         {"--json", "with --full: print the result as one JSON object"}},
        {{"0", "the disc is valid"}, {"1", "the disc is invalid"}},
        RunVerify};
    return command;
}

}  // namespace disctool
