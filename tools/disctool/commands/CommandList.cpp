// The commands of disctool in the order of the overview; the manual page
// docs/man/disctool.1.scd says the same at more length.
#include "tools/disctool/commands/CommandList.h"

namespace disctool {

const std::vector<const Command*>& Commands() {
    static const std::vector<const Command*> commands{
        &BuildCommand(),  &VerifyCommand(), &SealCommand(), &IndexCommand(),  &StopwordsCommand(),
        &SearchCommand(), &ThemesCommand(), &DumpCommand(), &DigestCommand(),
    };
    return commands;
}

const Command* FindCommand(std::string_view name) {
    for (const Command* command : Commands()) {
        if (command->name == name) {
            return command;
        }
    }
    return nullptr;
}

}  // namespace disctool
