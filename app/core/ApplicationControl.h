#pragma once

namespace app {

// What the core asks of the running application. The windows connect it to the Qt application.
class ApplicationControl {
public:
    virtual ~ApplicationControl() = default;
    // Ends the message loop once the running handler has returned; the main window's close
    // handler does not run.
    virtual void Terminate() = 0;
};

}  // namespace app
