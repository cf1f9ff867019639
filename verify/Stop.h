#pragma once

#include <exception>
#include <stop_token>

namespace verify {

// Raised inside a long step (a digest, the tree walk) when its stop token asks it to end. The
// verification thread leaves quietly on it: no window call, no diagnostic message.
class StopRequested : public std::exception {
public:
    const char* what() const noexcept override { return "stop requested"; }
};

inline void ThrowIfStopRequested(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw StopRequested();
    }
}

}  // namespace verify
