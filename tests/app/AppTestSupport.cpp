/*
 * Swaps an environment variable for the length of a scope, telling a variable that was unset from
 * one that was set.
 */
#include "AppTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tests {

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The text is copied into old_ before Set runs, as changing the environment may invalidate
    // this pointer.
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) {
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
