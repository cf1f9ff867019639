// What the platform library throws: platform::Error for every failure of the file system, the
// ZIP archive, the shell and the temporary folder (a missing file the caller asks about is an
// answer, not an error); beyond it only std::bad_alloc.
#pragma once

#include <stdexcept>

namespace platform {

// The text is meant for the user's error report and names the file concerned.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
