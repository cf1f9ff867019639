#pragma once

#include <string>

namespace verify {

// The progress window as the verification thread reaches it. Both calls come from the
// verification thread and are synchronous: an implementation hands them to the interface thread
// and returns once they have run. The thread makes no call after a stop has been requested,
// but a call may be under way at that moment, so an owner that asks for the stop on the
// interface thread and then waits must keep such a call from blocking on it (for instance:
// let a hand-over that is still pending return without running once
// TCheckInstallation::StopToken() is stopped).
class StatusWindow {
public:
    virtual ~StatusWindow() = default;
    // Shows `text` and the percentage `progress` (values above 100 show as 100).
    virtual void ShowStatus(const std::u16string& text, int progress) = 0;
    virtual void HideStatusWindow() = 0;
};

}  // namespace verify
