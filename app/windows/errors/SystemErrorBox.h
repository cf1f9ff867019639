#pragma once

#include <string>

class QWidget;

namespace app::windows {

// The system message box: critical icon, caption txtErrorCaption, OK; returns when it is closed.
void ShowSystemErrorBox(QWidget* owner, const std::u16string& text);

}  // namespace app::windows
