#pragma once

#include <string_view>

namespace platform {

// The shell's execute operation, verbs "open" and "print". `file` is a name inside `directory`
// or a full program-form path; `directory` (program form) is the working directory of the
// program that handles the file. On Linux "open" runs xdg-open and "print" runs lp, each
// detached (no shell, the path as one argument, reaped, no zombie); letter case of the path is
// resolved as Windows would. The result is not examined, as on Windows: failures are silent.
void ShellExecute(std::string_view verb, std::string_view file, std::string_view directory);

}  // namespace platform
