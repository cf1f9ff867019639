/*
 * Turns the texts of diagnostic events, matched literally, into plain lines a publisher can read.
 * Write follows the section events to know which check is running, and Add stores each line with
 * that check, so events have to arrive in the order they happened. Lines and FirstReason read what
 * has gathered so far; nothing here clears it, so findings add up over the object's life.
 */
#include "tools/disctool/building/VerificationReport.h"

namespace disctool {
namespace {

struct FileFinding {
    std::string_view ending;  // of "Datei PATH<ending>"
    std::string_view plain;
};

constexpr std::string_view kFile = "Datei ";
constexpr FileFinding kFileFindings[] = {
    {": Nicht in RecordedState enthalten!", "not recorded in the control file"},
    {": Wurde gelöscht!", "missing"},
    {": Überprüfung fehlgeschlagen!", "its content differs from its recorded digest"},
};

// The verification's sections, and the checks they are in plain words.
struct Check {
    std::string_view section;
    std::string_view plain;
};
// These views, like those of kFileFindings, refer to string literals, so check_ and the stored
// findings can keep them without owning a copy.
constexpr Check kChecks[] = {
    {"CheckCompleteFiles", "the check that every recorded file is on the disc"},
    {"CheckImportantFiles", "the check of the important files"},
    {"CheckRandomFiles", "the check of files drawn at random"},
};

// How the envelope's reader says that the password does not open it.
constexpr std::string_view kWrongPassword = "The envelope does not open with the password";

}  // namespace

void VerificationFindings::Write(const platform::DiagnosticEvent& event) {
    using Kind = platform::DiagnosticEvent::Kind;
    const std::string_view text = event.text;
    if (event.kind == Kind::EnterSection || event.kind == Kind::LeaveSection) {
        // Entering or leaving any section clears the check first, so a finding made outside the
        // three listed ones carries none.
        check_ = {};
        for (const Check& check : kChecks) {
            if (event.kind == Kind::EnterSection && text == check.section) {
                check_ = check.plain;
            }
        }
        return;
    }
    if (event.kind == Kind::Value) {
        if (text == "Missing File") {
            Add("missing: " + event.value);
        } else if (text == "Error while decrypting") {
            Add("the control file registry.sig cannot be read: " + WithPasswordHint(event.value));
        } else if (text == "Error while checking") {
            Add("a file cannot be read: " + event.value);
        }
        return;
    }
    if (event.kind != Kind::Message) {
        return;
    }
    if (text == "Critical Error! registry.sig not found!") {
        Add("missing: the control file registry.sig");
        return;
    }
    if (!text.starts_with(kFile)) {
        return;
    }
    for (const FileFinding& finding : kFileFindings) {
        if (text.ends_with(finding.ending)) {
            // "Datei a/b.pdf: Wurde gelöscht!" gives the path a/b.pdf and the line "missing:
            // a/b.pdf". Prefix and ending cannot overlap, as "Datei " holds no colon, so the
            // length never wraps below zero.
            const std::string_view path =
                text.substr(kFile.size(), text.size() - kFile.size() - finding.ending.size());
            Add(std::string(finding.plain) + ": " + std::string(path));
            return;
        }
    }
}

void VerificationFindings::Add(std::string line) {
    findings_.push_back({check_, std::move(line)});
}

std::vector<std::string> VerificationFindings::Lines() const {
    if (findings_.empty()) {
        return {"the verification failed without naming a file"};
    }
    std::vector<std::string> lines;
    for (const Finding& finding : findings_) {
        lines.push_back(finding.line);
    }
    return lines;
}

std::string VerificationFindings::FirstReason() const {
    if (findings_.empty()) {
        // Lines() never returns an empty list, so front() holds here too.
        return Lines().front();
    }
    const Finding& first = findings_.front();
    return first.check.empty() ? first.line : std::string(first.check) + ": " + first.line;
}

std::string WithPasswordHint(std::string_view envelopeError) {
    std::string text(envelopeError);
    // Only an error that begins this way gets the hint; any other is returned as it came.
    if (envelopeError.starts_with(kWrongPassword)) {
        text +=
            " (was the disc sealed with another control-file password? disctool verify must come "
            "from a build with the password the disc was sealed with, CONTROL_FILE_PASSWORD_HEX)";
    }
    return text;
}

}  // namespace disctool
