#pragma once

#include <string_view>

#include "app/core/DocumentLauncher.h"
#include "app/core/MessageSink.h"
#include "platform/DiscFileSystem.h"

namespace app {

// The main window's revelation lookup: opens the page of the number typed in fieldText, or tells
// the user that there is no such revelation.
void LookUpRevelation(std::u16string_view fieldText, const platform::DiscFileSystem& disc,
                      const DocumentLauncher& launcher, MessageSink& messages);

}  // namespace app
