/*
 * Turns the typed text into a page path, then either has the launcher open that page or shows an
 * error.
 */
#include "app/RevelationLookup.h"

#include "app/RevelationNumber.h"
#include "texts/UiTexts.h"

namespace app {

void LookUpRevelation(std::u16string_view fieldText, const platform::DiscFileSystem& disc,
                      const DocumentLauncher& launcher, MessageSink& messages) {
    const std::u16string typed = TrimText(fieldText);
    const std::u16string number = NormalizeRevelationNumber(typed);
    const std::string path = RevelationPagePath(number);
    // The name check runs first, so the disc is not asked about a path built from a rejected
    // number.
    if (!CanNameRevelation(number) || !disc.FileExists(path)) {
        messages.ShowErrorText(texts::FormatText(texts::Texts().txtRevelationNotFound, typed));
        return;
    }
    launcher.OpenDiscDocument(path);
}

}  // namespace app
