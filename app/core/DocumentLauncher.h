#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "app/core/ApplicationControl.h"
#include "app/core/DiscInvalid.h"
#include "app/core/Shell.h"

namespace app {

// Opens the disc's documents with the programs the shell associates with them. Disc paths are
// relative to discRoot, the program-form path of the disc root (CurrentDirPath() in the program).
class DocumentLauncher {
public:
    DocumentLauncher(Shell& shell, ApplicationControl& application, std::string discRoot,
                     const std::atomic<bool>& discInvalid = DiscInvalid);

    // Asks the shell to open the file, with the file's folder as working directory.
    void LaunchDiscFile(std::string_view path) const;

    // On a disc found invalid, ends the program instead of opening anything.
    void OpenDiscDocument(std::string_view path) const;

private:
    Shell& shell_;
    ApplicationControl& application_;
    std::string discRoot_;
    const std::atomic<bool>& discInvalid_;
};

}  // namespace app
