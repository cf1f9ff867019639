/*
 * Builds a critical message box on the stack and runs it modally, with the caption reduced to the
 * system code page.
 */
#include "app/windows/errors/SystemErrorBox.h"

#include <QMessageBox>

#include "app/windows/look/QtText.h"
#include "texts/UiTexts.h"

namespace app::windows {

void ShowSystemErrorBox(QWidget* owner, const std::u16string& text) {
    QMessageBox box(QMessageBox::Critical, CodePageText(texts::Texts().txtErrorCaption),
                    LabelText(text), QMessageBox::Ok, owner);
    // Set before the box is shown, so that markup characters in a message appear as typed and are
    // not read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace app::windows
