#pragma once

#include <string>

#include "app/SystemMessageBox.h"

class QWidget;

namespace app::windows {

// The system message box: critical icon, caption txtErrorCaption, OK; returns when it is closed.
void ShowSystemErrorBox(QWidget* owner, const std::u16string& text);

// The core's message box, shown without an owner.
class QtSystemMessageBox : public app::SystemMessageBox {
public:
    void ShowError(const std::u16string& text) override;
};

}  // namespace app::windows
