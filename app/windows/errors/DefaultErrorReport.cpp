#include "app/windows/errors/DefaultErrorReport.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/windows/look/QtText.h"
#include "platform/CodePage.h"

namespace app::windows {

void ShowDefaultErrorReport(QWidget* owner, const char* text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    ToQString(platform::FromSystemCodePage(text)), QMessageBox::Ok, owner);
    // An error's text may carry a disc path: plain text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace app::windows
