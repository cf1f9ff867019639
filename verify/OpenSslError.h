#pragma once

#include <string>
#include <string_view>

namespace verify {

// `what`, followed by the reasons OpenSSL queued on this thread (the queue is emptied), so that
// the next call starts clean.
std::string TakeOpenSslError(std::string_view what);

// Held for the length of one of our calls into OpenSSL: the thread's error queue is empty when
// the call starts and again when it ends, also after a success that queued reasons on the way
// (a recipient that did not open before one that did), so that nothing left over is taken for
// the cause of a later failure.
class OpenSslErrorScope {
public:
    OpenSslErrorScope();
    ~OpenSslErrorScope();
    OpenSslErrorScope(const OpenSslErrorScope&) = delete;
    OpenSslErrorScope& operator=(const OpenSslErrorScope&) = delete;
};

}  // namespace verify
