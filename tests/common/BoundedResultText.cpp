// How a bounded run's result reads in a test's failure message, the same on every system.
#include <ostream>

#include "common/BoundedRun.h"

namespace tests {

std::ostream& operator<<(std::ostream& out, const BoundedResult& result) {
    switch (result.ending) {
        case BoundedResult::Ending::Returned:
            out << (result.failure.empty() ? "passed" : "failed: " + result.failure);
            break;
        case BoundedResult::Ending::OutOfTime:
            out << "out of time";
            break;
        case BoundedResult::Ending::Signalled:
            out << "killed by a signal (out of memory or CPU time?)";
            break;
    }
    out << " after " << result.seconds << " s";
    if (result.peakGrowthKiB) {
        out << ", peak growth " << *result.peakGrowthKiB << " KiB";
    }
    return out;
}

}  // namespace tests
