#pragma once

#include <string>

namespace app {

// The system's message box with the error icon, the caption txtErrorCaption and an OK button:
// for the load failure and a missing page of a result list, which do not use the text dialog.
class SystemMessageBox {
public:
    virtual ~SystemMessageBox() = default;
    // Returns when the user has closed it.
    virtual void ShowError(const std::u16string& text) = 0;
};

}  // namespace app
