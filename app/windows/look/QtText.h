#pragma once

#include <QString>

class QFontMetrics;
class QWidget;
#include <string>
#include <string_view>

namespace app::windows {

// UTF-16 text for a control that shows every character.
inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16String(const QString& text) {
    return text.toStdU16String();
}

// A text as a label shows it: the texts' line breaks (LF followed by CR) become one line break.
QString LabelText(std::u16string_view text);

// A text for a place that takes 8-bit text (window captions, menu items): it goes through the
// system code page, so characters the code page lacks are lost as they are there.
QString CodePageText(std::u16string_view text);

// Outside text (typed, or from the disc) set into a text of the program: a text with
// bidirectional controls is isolated (FSI ... PDI, its own isolates balanced), so that an
// override or isolate it leaves open ends with it instead of reordering the rest of the text.
// Any other text stays as it is.
std::u16string Isolated(std::u16string_view text);

// Every label of the window shows its text as plain text, never as markup.
void ShowLabelsAsPlainText(QWidget* window);

// A caption for a menu entry: control characters become blanks, a caption wider than `widest`
// pixels is cut with an ellipsis, and "&" is itself, not the mark of an accelerator.
QString MenuCaption(const QString& text, const QFontMetrics& metrics, int widest);

}  // namespace app::windows
