#pragma once

#include <string_view>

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

// The system's shell (platform::ShellExecute).
class SystemShell : public Shell {
public:
    void Execute(std::string_view verb, std::string_view file, std::string_view directory) override;
};

}  // namespace app
