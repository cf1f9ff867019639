#pragma once

#include <exception>
#include <utility>

class QWidget;

namespace app::windows {

// The application's report of an error that escaped a command or a window's creation step: a
// message box with the error's text, after which the program goes on. The text is the system
// code page's, as the errors' texts are (they carry paths in it).
void ShowDefaultErrorReport(QWidget* owner, const char* text);

// Runs `handler`; an exception that leaves it is reported and goes no further, since Qt does not
// carry exceptions through its event loop.
template <class Handler>
void ReportErrors(QWidget* owner, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowDefaultErrorReport(owner, error.what());
    } catch (...) {
        ShowDefaultErrorReport(owner, "Unknown error.");
    }
}

}  // namespace app::windows
