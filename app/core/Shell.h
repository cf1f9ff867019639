#pragma once

#include <string_view>

#include "app/core/SystemMessageBox.h"
#include "platform/Shell.h"

namespace app {

// The shell's verbs as the launcher and printing use them. Paths are in the program's form
// (backslashes); results are never examined.
class Shell {
public:
    virtual ~Shell() = default;
    // verb is "open" or "print"; file is found in directory.
    virtual void Execute(std::string_view verb, std::string_view file,
                         std::string_view directory) = 0;
};

// The system's shell (platform::WatchedShell). Where the system's shell itself says nothing of
// a verb it cannot do (Linux), the user is told in the system message box, which names the file
// and what is missing: a program for this kind of file, or a printer. Nothing waits for it: the
// box comes on the interface thread once the verb's program has ended. The box must outlive
// the shell.
class SystemShell : public Shell {
public:
    explicit SystemShell(SystemMessageBox& messageBox);
    void Execute(std::string_view verb, std::string_view file, std::string_view directory) override;

private:
    platform::WatchedShell shell_;
};

}  // namespace app
