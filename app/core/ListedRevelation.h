#pragma once

#include <string_view>

#include "app/core/DocumentLauncher.h"
#include "platform/DiscFileSystem.h"

namespace app {

// Opens the HTML page of the revelation on a result line (its number as
// search::RevelationNumberFromLine takes it) through OpenDiscDocument (which ends the program on a
// disc found invalid). False, with nothing opened, when the disc holds no such page.
bool OpenListedRevelation(std::u16string_view line, const platform::DiscFileSystem& disc,
                          const DocumentLauncher& launcher);

}  // namespace app
