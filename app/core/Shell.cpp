/*
 * Forwards each shell request unchanged to the platform layer and reports no outcome to the
 * caller.
 */
#include "app/core/Shell.h"

#include "platform/Shell.h"

namespace app {

void SystemShell::Execute(std::string_view verb, std::string_view file,
                          std::string_view directory) {
    platform::ShellExecute(verb, file, directory);
}

}  // namespace app
