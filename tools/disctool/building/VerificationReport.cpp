/*
 * Turns the events of a verification into lines for the publisher: Write recognises an event by
 * its kind and text and appends a finding, and Lines returns the findings in the order the events
 * arrived. An event that matches nothing adds no line.
 */
#include "tools/disctool/building/VerificationReport.h"

#include <string_view>

namespace disctool {
namespace {

struct FileFinding {
    std::string_view ending;  // of "Datei PATH<ending>"
    std::string_view plain;
};

constexpr std::string_view kFile = "Datei ";
// Compared byte for byte, umlauts and capitals included, so an ending must equal the text that the
// verification emits.
constexpr FileFinding kFileFindings[] = {
    {": Nicht in RecordedState enthalten!", "not recorded in the control file"},
    {": Wurde gelöscht!", "missing"},
    {": Überprüfung fehlgeschlagen!", "its content differs from its recorded digest"},
};

}  // namespace

void VerificationFindings::Write(const platform::DiagnosticEvent& event) {
    using Kind = platform::DiagnosticEvent::Kind;
    const std::string_view text = event.text;
    if (event.kind == Kind::Value) {
        if (text == "Missing File") {
            findings_.push_back("missing: " + event.value);
        } else if (text == "Error while decrypting") {
            findings_.push_back("the control file registry.sig cannot be read: " + event.value);
        } else if (text == "Error while checking") {
            findings_.push_back("a file cannot be read: " + event.value);
        }
        return;
    }
    if (event.kind != Kind::Message) {
        return;
    }
    if (text == "Critical Error! registry.sig not found!") {
        findings_.push_back("missing: the control file registry.sig");
        return;
    }
    if (!text.starts_with(kFile)) {
        return;
    }
    for (const FileFinding& finding : kFileFindings) {
        if (text.ends_with(finding.ending)) {
            // The prefix holds no colon and each ending begins with one, so they cannot overlap
            // and the length cannot drop below zero: "Datei a/b.txt: Wurde gelöscht!" becomes
            // "missing: a/b.txt".
            const std::string_view path =
                text.substr(kFile.size(), text.size() - kFile.size() - finding.ending.size());
            findings_.push_back(std::string(finding.plain) + ": " + std::string(path));
            return;
        }
    }
}

std::vector<std::string> VerificationFindings::Lines() const {
    if (findings_.empty()) {
        return {"the verification failed without naming a file"};
    }
    return findings_;
}

}  // namespace disctool
