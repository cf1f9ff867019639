#pragma once

#include <QWidget>
#include <functional>

namespace app::windows {

// Runs `then` once, from the event loop, after `window` has first been put on the screen
// (exposed and painted), not merely made visible.
void WhenFirstShown(QWidget& window, std::function<void()> then);

}  // namespace app::windows
