#pragma once

#include <stdexcept>
#include <string>

namespace persist {

// The base class of every error this system raises itself.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Format errors of object streams.
class TObjStreamException : public Exception {
public:
    using Exception::Exception;
};

// A caller broke a precondition (mismatched argument lists, a bad set entry).
class AssertionFailure : public Exception {
public:
    using Exception::Exception;
};

}  // namespace persist
