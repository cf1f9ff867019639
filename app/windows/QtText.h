#pragma once

#include <QString>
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

}  // namespace app::windows
