// The text libzip gives for one of its error codes, for the archive reader's and writer's
// messages.
#pragma once

#include <zip.h>

#include <string>

namespace platform::detail {

inline std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace platform::detail
