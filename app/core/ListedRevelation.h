#pragma once

#include <string>
#include <string_view>

#include "app/core/DocumentLauncher.h"
#include "platform/DiscFileSystem.h"

namespace app {

// The revelation number of a line of a result list, as UTF-16: the line up to its first blank,
// trimmed. "0182 Naslov" gives "0182".
std::u16string ListedRevelationNumber(std::u16string_view line);

// Opens the HTML page of the revelation on a result line through OpenDiscDocument (which ends the
// program on a disc found invalid). False, with nothing opened, when the disc holds no such page.
bool OpenListedRevelation(std::u16string_view line, const platform::DiscFileSystem& disc,
                          const DocumentLauncher& launcher);

}  // namespace app
