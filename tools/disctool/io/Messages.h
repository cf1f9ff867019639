// disctool's messages on stderr: every error and warning line starts with the tool's name, so
// that it stands out in a build log among other tools' lines.
#pragma once

#include <ostream>

namespace disctool {

// std::cerr after "disctool: "; the caller writes the message and its line end.
std::ostream& ErrorLine();
// std::cerr after "disctool: warning: ".
std::ostream& WarningLine();

}  // namespace disctool
