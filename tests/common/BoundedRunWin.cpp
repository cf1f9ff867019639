#include <chrono>
#include <exception>
#include <future>
#include <new>
#include <thread>

#include "common/BoundedRun.h"

namespace tests {

// Windows has no fork: the work runs on a thread of its own, bounded in time only. A work that
// outlives its time is left behind (the process ends it on exit); the memory bound is not
// enforced here, the Linux build's runs enforce it.
BoundedResult RunBounded(const Bounds& bounds, const std::function<std::string()>& work) {
    auto outcome = std::make_shared<std::promise<std::string>>();
    std::future<std::string> done = outcome->get_future();
    const auto started = std::chrono::steady_clock::now();
    std::thread([work, outcome] {
        try {
            outcome->set_value(work());
        } catch (const std::bad_alloc&) {
            outcome->set_value("ran out of its memory bound");
        } catch (const std::exception& error) {
            outcome->set_value(std::string("threw: ") + error.what());
        } catch (...) {
            outcome->set_value("threw something that is no exception");
        }
    }).detach();
    BoundedResult result;
    if (done.wait_for(bounds.time) != std::future_status::ready) {
        result.ending = BoundedResult::Ending::OutOfTime;
    } else {
        result.failure = done.get();
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace tests
