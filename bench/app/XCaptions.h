#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace bench {

// Windows may vanish while a bench looks at them: their errors are ignored.
void IgnoreXErrors();

// Whether a viewable window below `window` (the root: anywhere) has the caption.
bool ViewableWithCaption(Display* display, Window window, const std::string& caption);

// Waits until a window with the caption is viewable (`present`) or none is; false when `limit`
// passed first.
bool WaitForCaption(Display* display, const std::string& caption, bool present,
                    std::chrono::milliseconds limit);

}  // namespace bench
