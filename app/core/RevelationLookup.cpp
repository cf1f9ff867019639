/*
 * Turns the typed text into a page path, then either opens that page through the launcher or shows
 * the not-found message.
 */
#include "app/core/RevelationLookup.h"

#include "search/RevelationNumber.h"
#include "texts/Trim.h"
#include "texts/UiTexts.h"

namespace app {

void LookUpRevelation(std::u16string_view fieldText, const platform::DiscFileSystem& disc,
                      const DocumentLauncher& launcher, MessageSink& messages) {
    const std::u16string typed = std::u16string(texts::TrimBlanks(fieldText));
    const std::u16string number = search::NormalizeRevelationNumber(typed);
    const std::string path = search::RevelationPagePath(number);
    if (!search::CanNameRevelation(number) || !disc.FileExists(path)) {
        // The message quotes the trimmed input, not the padded number: for " 182 " it names 182,
        // not 0182.
        messages.ShowErrorText(texts::FormatText(texts::Texts().txtRevelationNotFound, typed));
        return;
    }
    launcher.OpenDiscDocument(path);
}

}  // namespace app
