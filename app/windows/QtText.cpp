#include "app/windows/QtText.h"

#include "platform/CodePage.h"
#include "texts/LineBreaks.h"

namespace app::windows {

QString LabelText(std::u16string_view text) {
    return ToQString(texts::WithLineBreaks(text));
}

QString CodePageText(std::u16string_view text) {
    const std::string bytes = platform::ToSystemCodePage(text);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace app::windows
