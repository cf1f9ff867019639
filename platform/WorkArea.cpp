#include "platform/WorkArea.h"

namespace platform {

std::optional<ScreenArea> SystemWorkArea() {
    return std::nullopt;  // the window manager's _NET_WORKAREA, which the toolkit reads
}

}  // namespace platform
