/*
 * Splits a disc path into a folder and a bare file name for the shell. Opening a document goes
 * through a check of the shared invalid-disc flag first; launching a file directly does not.
 */
#include "app/core/DocumentLauncher.h"

#include "platform/Paths.h"

namespace app {

DocumentLauncher::DocumentLauncher(Shell& shell, ApplicationControl& application,
                                   std::string discRoot, const std::atomic<bool>& discInvalid)
    : shell_(shell),
      application_(application),
      discRoot_(std::move(discRoot)),
      discInvalid_(discInvalid) {}

void DocumentLauncher::LaunchDiscFile(std::string_view path) const {
    const std::string absolute = platform::WithBackslash(discRoot_) + std::string(path);
    // The + 1 keeps the trailing backslash: with root "D:\", "Lumora\HTML\0\0182.html" gives
    // folder "D:\Lumora\HTML\0\" and file "0182.html".
    const std::string folder = absolute.substr(0, absolute.rfind('\\') + 1);
    const auto lastBackslash = path.rfind('\\');
    const std::string_view file =
        lastBackslash == std::string_view::npos ? path : path.substr(lastBackslash + 1);
    shell_.Execute("open", file, folder);
}

void DocumentLauncher::OpenDiscDocument(std::string_view path) const {
    // Read afresh on each call, because the verification thread can set the flag while the program
    // runs.
    if (discInvalid_.load()) {
        application_.Terminate();
        return;
    }
    LaunchDiscFile(path);
}

}  // namespace app
