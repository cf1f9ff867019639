/*
 * Three entry points that lead into one another: the error form supplies the caption, the caption
 * form supplies the button, and ShowTextDialog runs a parentless dialog modally from the stack.
 */
#include "app/windows/TextDialog.h"

#include "app/windows/frmErrorDialogUnicode.h"
#include "texts/UiTexts.h"

namespace app::windows {

void ShowTextDialog(const std::u16string& text, const std::u16string& caption,
                    const std::u16string& buttonText) {
    TfrmErrorDialogUnicode dialog;
    dialog.SetTexts(text, caption, buttonText);
    dialog.exec();
}

void ShowTextWithCaption(const std::u16string& text, const std::u16string& caption) {
    ShowTextDialog(text, caption, u"OK");
}

void ShowErrorText(const std::u16string& text) {
    ShowTextWithCaption(text, texts::Texts().txtErrorCaption);
}

}  // namespace app::windows
