#pragma once

#include "app/core/SystemMessageBox.h"

namespace app::windows {

// A failure before any window exists (the crypto library cannot start, the current directory
// cannot be read): the reason (in the system code page, as the errors' texts are) goes to stderr
// and, when there is a display to show it on, into the system message box, so that a program
// started from a desktop does not simply fail to appear. Makes the application object for the
// box if there is none. Returns when the box is closed.
void ReportStartUpFailure(int& argc, char** argv, const char* reason, app::SystemMessageBox& box);

// Whether the environment names a display (or a platform) that the box can be shown on.
bool HasDisplay();

}  // namespace app::windows
