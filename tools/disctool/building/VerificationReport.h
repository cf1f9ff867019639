// What a failed verification found, in plain words for the publisher, gathered from the events
// of its diagnostic channel (whose own texts are for the diagnostic viewer, not for a user).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DiagnosticChannel.h"

namespace disctool {

class VerificationFindings : public platform::DiagnosticSink {
public:
    void Write(const platform::DiagnosticEvent& event) override;

    // One line per finding, naming the file and why it fails; one general line when the
    // events named none.
    std::vector<std::string> Lines() const;

    // The first finding, after the check that made it ("the check of the important files: ...").
    std::string FirstReason() const;

private:
    struct Finding {
        std::string_view check;  // empty for the control file itself
        std::string line;
    };
    void Add(std::string line);

    std::string_view check_;  // the check running now
    std::vector<Finding> findings_;
};

// The envelope reader's error, with what to do when the control file does not open with this
// build's password (a disc sealed by a build with another password).
std::string WithPasswordHint(std::string_view envelopeError);

}  // namespace disctool
