#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace bench {

// Windows may vanish while a bench looks at them: their errors are ignored.
void IgnoreXErrors();

// A viewable window below `window` (the root: anywhere) that has the caption, or None. A window
// that vanishes during the walk is passed over.
Window ViewableWindowWithCaption(Display* display, Window window, const std::string& caption);
// Whether there is one.
bool ViewableWithCaption(Display* display, Window window, const std::string& caption);

// Waits until a window with the caption is viewable (`present`) or none is; false when `limit`
// passed first.
bool WaitForCaption(Display* display, const std::string& caption, bool present,
                    std::chrono::milliseconds limit);

}  // namespace bench
