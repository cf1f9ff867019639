#pragma once

#include <string>

namespace app::windows {

// The program's messages in the modal text dialog; each returns when the dialog is closed.
void ShowTextDialog(const std::u16string& text, const std::u16string& caption,
                    const std::u16string& buttonText);
void ShowTextWithCaption(const std::u16string& text, const std::u16string& caption);
// The caption is txtErrorCaption, the button "OK".
void ShowErrorText(const std::u16string& text);

}  // namespace app::windows
