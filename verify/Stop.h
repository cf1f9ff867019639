/*
 * Turns a stop request into an exception that unwinds the running step.
 */
#pragma once

#include <stop_token>

#include "verify/Error.h"

namespace verify {

inline void ThrowIfStopRequested(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw StopRequested();
    }
}

}  // namespace verify
