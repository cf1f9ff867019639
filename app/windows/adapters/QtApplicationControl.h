#pragma once

#include "app/core/ApplicationControl.h"

namespace app::windows {

// Ends the running message loops (modal ones included) without closing any window, so the main
// window's close handler does not run.
class QtApplicationControl : public app::ApplicationControl {
public:
    void Terminate() override;
};

}  // namespace app::windows
