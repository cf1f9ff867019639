#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace app::windows {

// A control named by the label beside it: the label is its buddy, and a screen reader reads the
// label's text as the control's name.
void NameByLabel(QLabel* label, QWidget* control);

// A screen reader sees the program's own top-level widgets (the main, damaged-disc and progress
// windows) as windows, not as anonymous panes. Installs once; call after the application object
// exists.
void ShowWindowsAsWindows();

// A picture's text alternative, for a screen reader.
void DescribePicture(QLabel* picture, const QString& alternative);

}  // namespace app::windows
