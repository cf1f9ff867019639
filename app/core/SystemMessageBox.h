#pragma once

#include <string>

namespace app {

// The system's message box with the error icon, the caption txtErrorCaption and an OK button,
// without an owner: for the load failure, a missing page of a result list, and a document that
// the system's shell could not open or print, which do not use the text dialog.
class SystemMessageBox {
public:
    virtual ~SystemMessageBox() = default;
    // Returns when the user has closed it. On the interface thread.
    virtual void ShowError(const std::u16string& text) = 0;
    // From any thread: hands the box to the interface thread, which shows it when its message
    // loop next runs, and returns at once. Dropped when no loop runs any more.
    virtual void PostError(const std::u16string& text) = 0;
};

}  // namespace app
