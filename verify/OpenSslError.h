#pragma once

#include <string>
#include <string_view>

namespace verify {

// `what`, followed by the reasons OpenSSL queued on this thread (the queue is emptied), so that
// the next call starts clean.
std::string TakeOpenSslError(std::string_view what);

}  // namespace verify
