/*
 * Passes error texts from a posting thread to a waiting test, and swaps environment variables for
 * the length of a scope. Poster and waiter share one mutex-guarded list; the environment part
 * saves the old value before it overwrites it.
 */
#include "AppTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tests {

void RecordingBox::PostError(const std::u16string& text) {
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back(text);
    }
    changed_.notify_all();
}

std::vector<std::u16string> RecordingBox::Posted(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Texts posted before the call count too; on timeout the list comes back shorter than count.
    changed_.wait_for(lock, limit, [&] { return posted_.size() >= count; });
    return posted_;
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) {
        // Copied before Set runs, because changing the environment can invalidate the pointer from
        // getenv.
        old_ = old;
    }
    Set(value);
}

ScopedEnv::~ScopedEnv() {
    Set(had_ ? std::optional<std::string>(old_) : std::nullopt);
}

void ScopedEnv::Set(const std::optional<std::string>& value) const {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value ? value->c_str() : "");  // "" removes it
#else
    if (value) {
        setenv(name_.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
#endif
}

}  // namespace tests
