// The commands of disctool, as the overview lists them and main finds them by name.
#pragma once

#include <string_view>
#include <vector>

#include "tools/disctool/commands/Command.h"

namespace disctool {

// The commands in the order the overview lists them.
const std::vector<const Command*>& Commands();
// The command of that name; none when there is none.
const Command* FindCommand(std::string_view name);

}  // namespace disctool
