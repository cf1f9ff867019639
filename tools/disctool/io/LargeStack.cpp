/*
 * Runs a function on a second thread and waits for it, so to the caller it looks like an ordinary
 * call. The Job on the caller's stack carries the function in and an exception out.
 */
#include "tools/disctool/io/LargeStack.h"

#include <pthread.h>

#include <exception>
#include <stdexcept>

namespace disctool {
namespace {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    // An exception that left a thread's start function would terminate the process.
    try {
        (*job->work)();
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void RunWithLargeStack(const std::function<void()>& work) {
    Job job{&work, nullptr};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        throw std::runtime_error("cannot start a worker thread");
    }
    pthread_attr_setstacksize(&attributes, kLargeStackBytes);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, &RunJob, &job);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        throw std::runtime_error("cannot start a worker thread");
    }
    // Job and work must outlive the thread, and failure may be read only after this join.
    pthread_join(thread, nullptr);
    if (job.failure) {
        std::rethrow_exception(job.failure);
    }
}

}  // namespace disctool
