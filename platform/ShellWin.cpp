#include <windows.h>
// After windows.h, whose macros would rename the function declared below.
#include <shellapi.h>
#undef ShellExecute

#include "platform/Shell.h"
#include "platform/WideText.h"

namespace platform {

void ShellExecute(std::string_view verb, std::string_view file, std::string_view directory) {
    const std::wstring wideVerb = detail::WideFromCodePage(verb);
    const std::wstring wideFile = detail::WideFromCodePage(file);
    const std::wstring wideDirectory = detail::WideFromCodePage(directory);
    // The result is not examined: the shell reports its own failures.
    ShellExecuteW(nullptr, wideVerb.c_str(), wideFile.c_str(), nullptr,
                  wideDirectory.empty() ? nullptr : wideDirectory.c_str(), SW_SHOWNORMAL);
}

// The shell tells the user itself ("How do you want to open this file?", the viewer's printer
// error): nothing is watched, and nothing is reported.
class WatchedShell::Watch {};

WatchedShell::WatchedShell(Report report) : report_(std::move(report)) {}

WatchedShell::~WatchedShell() = default;

void WatchedShell::Execute(std::string_view verb, std::string_view file,
                           std::string_view directory) {
    ShellExecute(verb, file, directory);
}

}  // namespace platform
