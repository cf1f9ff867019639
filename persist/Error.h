// What the persistence library throws. Every error is a persist::Exception (its text names the
// file or the fault); beyond these only std::bad_alloc leaves the library.
#pragma once

#include <stdexcept>
#include <string>

namespace persist {

// The base of the errors of the object streams, the atoms and the containers. The libraries
// above report a bad data file with it too (search, verify); see their Error.h.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Format errors of object streams: a stream that ends early, an unknown class, a bad value.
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
