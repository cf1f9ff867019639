// What a failed verification found, in plain words for the publisher, gathered from the events
// of its diagnostic channel (whose own texts are for the diagnostic viewer, not for a user).
#pragma once

#include <string>
#include <vector>

#include "platform/DiagnosticChannel.h"

namespace disctool {

class VerificationFindings : public platform::DiagnosticSink {
public:
    void Write(const platform::DiagnosticEvent& event) override;

    // One line per finding, naming the file and why it fails; one general line when the
    // events named none.
    std::vector<std::string> Lines() const;

private:
    std::vector<std::string> findings_;
};

}  // namespace disctool
