#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tests {

// What a piece of work may take: wall-clock time, and address space beyond what the process
// already holds when the work starts.
struct Bounds {
    std::chrono::milliseconds time;
    int64_t memoryBytes;
};

struct BoundedResult {
    enum class Ending { Returned, OutOfTime, Signalled };
    Ending ending = Ending::Returned;
    std::string failure;  // what the work reported (empty: it passed)
    double seconds = 0;
    // Resident memory of the child beyond what it started with; none where it is not measured
    // (the Windows side, whose child holds the whole test program).
    std::optional<int64_t> peakGrowthKiB;

    bool Passed() const { return ending == Ending::Returned && failure.empty(); }
};

std::ostream& operator<<(std::ostream& out, const BoundedResult& result);

// Runs `work` in a child process under the bounds: its address space is limited with
// RLIMIT_AS (an allocation beyond ends the child with the failure "ran out of its memory
// bound", whatever the work would have done with std::bad_alloc), and it is killed once the
// time is up (a read that blocks for ever ends too). `work` returns "" when it saw what it
// expected, else what it saw instead; an exception it lets out counts as a failure. The child ends
// with _exit, so nothing of the parent's state is torn down twice.
BoundedResult RunBounded(const Bounds& bounds, const std::function<std::string()>& work);

namespace detail {

// What the work reports in the child, the same on every system: its own report, or how it
// failed (out of its memory bound, an exception's text, something thrown that is no exception).
std::string WorkReport(const std::function<std::string()>& work);

}  // namespace detail

}  // namespace tests
