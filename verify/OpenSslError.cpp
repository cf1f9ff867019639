/*
 * Drains the calling thread's OpenSSL error queue, either into a message or, at both ends of a
 * scope, unread.
 */
#include "verify/OpenSslError.h"

#include <openssl/err.h>

namespace verify {

std::string TakeOpenSslError(std::string_view what) {
    std::string text(what);
    bool first = true;
    unsigned long code = 0;
    // Each call removes the oldest error, so two queued reasons give "what (first; second)" and an
    // empty queue gives plain "what".
    while ((code = ERR_get_error()) != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += first ? " (" : "; ";
        text += reason;
        first = false;
    }
    if (!first) {
        text += ")";
    }
    return text;
}

}  // namespace verify

namespace verify {

OpenSslErrorScope::OpenSslErrorScope() {
    ERR_clear_error();
}

OpenSslErrorScope::~OpenSslErrorScope() {
    ERR_clear_error();
}

}  // namespace verify
