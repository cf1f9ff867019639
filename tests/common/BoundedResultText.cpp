// How a bounded run's work reports and its result reads in a test's failure message, the same
// on every system.
#include <exception>
#include <new>
#include <ostream>

#include "common/BoundedRun.h"

namespace tests {

// An empty report means the work passed, so each handler returns a text that is not empty.
// std::bad_alloc derives from std::exception and must be caught first, or it would be reported as
// "threw: " with its own text.
std::string detail::WorkReport(const std::function<std::string()>& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return "ran out of its memory bound";
    } catch (const std::exception& error) {
        return std::string("threw: ") + error.what();
    } catch (...) {
        return "threw something that is no std::exception";
    }
}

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
    // This asks whether a value was measured, not whether it is above zero: a measured 0 still
    // prints "peak growth 0 KiB".
    if (result.peakGrowthKiB) {
        out << ", peak growth " << *result.peakGrowthKiB << " KiB";
    }
    return out;
}

}  // namespace tests
