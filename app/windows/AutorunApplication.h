#pragma once

#include <QApplication>

namespace app::windows {

// The application object. An exception that still reaches the event loop (every handler catches
// its own) is shown in the default error report instead of ending the program.
class AutorunApplication : public QApplication {
public:
    AutorunApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// "Lumora Autorun Application": the name of the program's task-bar entry.
inline constexpr const char* kApplicationTitle = "Lumora Autorun Application";

}  // namespace app::windows
