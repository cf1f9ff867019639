#pragma once

#include <QObject>
#include <string>

#include "app/core/SystemMessageBox.h"

namespace app::windows {

// The core's system message box, shown without an owner. Made on the interface thread (also
// before the application object); the boxes posted from other threads run there.
class QtSystemMessageBox : public app::SystemMessageBox {
public:
    void ShowError(const std::u16string& text) override;
    void PostError(const std::u16string& text) override;

private:
    QObject interfaceThread_;  // the posted boxes' receiver, living on the interface thread
};

}  // namespace app::windows
