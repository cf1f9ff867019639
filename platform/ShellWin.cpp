#include <windows.h>
// After windows.h, whose macros would rename the function declared below.
#include <shellapi.h>
#undef ShellExecute

#include "platform/Shell.h"
#include "platform/WideText.h"

namespace platform {
namespace {

bool IsFullPath(std::wstring_view path) {
    return path.find(L':') != std::wstring_view::npos || (!path.empty() && path.front() == L'\\');
}

}  // namespace

void ShellExecute(std::string_view verb, std::string_view file, std::string_view directory) {
    const std::wstring wideVerb = detail::WideFromCodePage(verb);
    std::wstring wideFile = detail::WideFromCodePage(file);
    const std::wstring wideDirectory = detail::WideFromCodePage(directory);
    // The file goes to the shell by its full path. Windows hands the associated program the full
    // path whichever way the file is named; a shell that hands on the name as it was given
    // (Wine's) would leave the program a bare name that it cannot place.
    if (!wideDirectory.empty() && !IsFullPath(wideFile)) {
        wideFile = wideDirectory + (wideDirectory.back() == L'\\' ? L"" : L"\\") + wideFile;
    }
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
