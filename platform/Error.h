#pragma once

#include <stdexcept>

namespace platform {

// Raised by the file-system, archive and shell layers; the text is meant for the user's error
// report and names the file concerned.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
