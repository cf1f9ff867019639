// The help texts of disctool: the overview (disctool --help) and each command's own
// (disctool COMMAND --help), wrapped to fit 80 columns.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/disctool/commands/Command.h"

namespace disctool {

inline constexpr size_t kHelpWidth = 79;

struct OptionHelp {
    std::string_view flags;  // "--iso FILE"
    std::string_view text;
};

struct ExitHelp {
    std::string_view code;  // "0", "128+N"
    std::string_view text;
};

struct CommandHelp {
    std::string_view name;
    std::string_view synopsis;  // after "disctool "
    std::string_view summary;   // one line of the command list
    std::string_view description;
    std::vector<OptionHelp> options;
    std::vector<ExitHelp> exitStatus;
    int (*run)(const Arguments&);
};

// The commands in the order the overview lists them.
const std::vector<CommandHelp>& Commands();
const CommandHelp* FindCommand(std::string_view name);

// `text` as lines of at most `width` columns (UTF-8 characters counted once), broken at
// blanks; every line but the first starts with `indent` blanks. A word longer than a line
// stands alone.
std::string Wrapped(std::string_view text, size_t indent, size_t firstColumn = 0,
                    size_t width = kHelpWidth);

void PrintOverview(std::ostream& out);
void PrintCommandHelp(std::ostream& out, const CommandHelp& command);
// The lines after a usage error: the synopsis and where to read more.
void PrintUsageHint(std::ostream& out, const CommandHelp* command);

}  // namespace disctool
