// The help texts of disctool: the overview (disctool --help) and each command's own
// (disctool COMMAND --help), wrapped to fit 80 columns.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "tools/disctool/commands/Command.h"

namespace disctool {

inline constexpr size_t kHelpWidth = 79;

// `text` as lines of at most `width` columns (UTF-8 characters counted once), broken at
// blanks; every line but the first starts with `indent` blanks. A word longer than a line
// stands alone.
std::string Wrapped(std::string_view text, size_t indent, size_t firstColumn = 0,
                    size_t width = kHelpWidth);

void PrintOverview(std::ostream& out);
void PrintCommandHelp(std::ostream& out, const Command& command);
// The lines after a usage error: the synopsis and where to read more.
void PrintUsageHint(std::ostream& out, const Command* command);

}  // namespace disctool
