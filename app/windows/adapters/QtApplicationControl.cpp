#include "app/windows/adapters/QtApplicationControl.h"

#include <QCoreApplication>

namespace app::windows {

void QtApplicationControl::Terminate() {
    // exit(), not quit(): quit() would close the windows first.
    QCoreApplication::exit(0);
}

}  // namespace app::windows
