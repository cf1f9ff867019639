#include "app/windows/QtText.h"

#include "platform/CodePage.h"
#include "texts/LineBreaks.h"

namespace app::windows {

QString LabelText(std::u16string_view text) {
    return ToQString(texts::WithLineBreaks(text));
}

QString CodePageText(std::u16string_view text) {
    // Through the code page and back: what it lacks is lost, as the 8-bit caption loses it.
    return ToQString(platform::FromSystemCodePage(platform::ToSystemCodePage(text)));
}

}  // namespace app::windows
