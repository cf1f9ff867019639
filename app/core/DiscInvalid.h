#pragma once
#include <atomic>

namespace app {

// Set once the disc has failed its verification; never reset. The verification thread is
// the only writer (it is handed this flag), the interface thread polls it.
inline std::atomic<bool> DiscInvalid{false};

}  // namespace app
