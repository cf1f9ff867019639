/*
 * Both functions return std::cerr itself, so the message can be chained on.
 */
#include "tools/disctool/io/Messages.h"

#include <iostream>

namespace disctool {

std::ostream& ErrorLine() {
    return std::cerr << "disctool: ";
}

std::ostream& WarningLine() {
    return std::cerr << "disctool: warning: ";
}

}  // namespace disctool
