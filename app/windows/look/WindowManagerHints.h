#pragma once

class QWidget;

namespace app::windows {

// Tells an X11 window manager that a window without a frame offers no functions at all (no
// close, minimise, maximise, move or resize): its form gives it no border icons. Qt tells a
// frameless window "all functions". Written when the window is shown, before it is mapped; on
// other platforms, or without an X11 connection, nothing happens.
void AskForNoWindowFunctions(QWidget* window);

}  // namespace app::windows
