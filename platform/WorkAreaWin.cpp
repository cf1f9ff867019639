/*
 * Asks Windows for the primary monitor's work area and turns its edges into a position and size.
 */
#include <windows.h>

#include "platform/WorkArea.h"

namespace platform {

std::optional<ScreenArea> SystemWorkArea() {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        return std::nullopt;
    }
    return ScreenArea{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

}  // namespace platform
