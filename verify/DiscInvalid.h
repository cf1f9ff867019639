#pragma once
#include <atomic>

namespace verify {

// Set once the disc has failed its verification; never reset. The verification thread is
// the only writer, the interface thread polls it.
inline std::atomic<bool> DiscInvalid{false};

}  // namespace verify
