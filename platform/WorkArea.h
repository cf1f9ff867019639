#pragma once

#include <optional>

namespace platform {

// A rectangle on the screen, in pixels.
struct ScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

// The desktop's work area (the screen less the task bar) as the system tells it; nullopt where
// the system has no call of its own for it. On Linux the window manager publishes it, and the
// toolkit reads it from there; on Windows it is SystemParametersInfoW(SPI_GETWORKAREA).
std::optional<ScreenArea> SystemWorkArea();

}  // namespace platform
