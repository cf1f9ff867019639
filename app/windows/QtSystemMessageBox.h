#pragma once

#include <string>

#include "app/core/SystemMessageBox.h"

namespace app::windows {

// The core's system message box (the load failure), shown without an owner.
class QtSystemMessageBox : public app::SystemMessageBox {
public:
    void ShowError(const std::u16string& text) override;
};

}  // namespace app::windows
