/*
 * Builds the list of disc paths on the first call and hands every caller the same array
 * afterwards.
 */
#include "verify/ImportantFiles.h"

#include "platform/DiscLayout.h"
#include "platform/Paths.h"

namespace verify {

const std::array<std::string, 24>& ImportantFiles() {
    // Initialised once even if several threads call together. The strings keep their addresses
    // until process exit, which lets ReadAhead hold pointers to them.
    static const std::array<std::string, 24> files = [] {
        const std::string lumora = platform::WithBackslash(platform::disc::kContentFolder);
        // The size is fixed by hand: one entry too many does not compile, but one too few does and
        // leaves an empty path at the end. Repeats count towards the 24.
        return std::array<std::string, 24>{
            platform::disc::kUntranslatedDocument,
            platform::disc::kIntroduction,
            platform::disc::kUntranslatedDocument,
            platform::disc::kOrderForm,
            platform::disc::kThemesOverview,
            platform::disc::kUntranslatedDocument,
            platform::disc::kThemesOverview,
            platform::disc::kUntranslatedDocument,
            platform::disc::kAllProclamations,
            lumora + "HTML\\IMAGES\\bottomleft.gif",
            lumora + "HTML\\IMAGES\\bottommiddle.gif",
            lumora + "HTML\\IMAGES\\bottomright.gif",
            lumora + "HTML\\IMAGES\\spacer.gif",
            lumora + "HTML\\IMAGES\\topleft.gif",
            lumora + "HTML\\IMAGES\\topmiddle.gif",
            lumora + "HTML\\IMAGES\\topright.gif",
            lumora + "HTML\\default.css",
            platform::disc::kWordIndex,
            platform::disc::kTitleIndex,
            platform::disc::kStopWords,
            platform::disc::kUntranslatedWords,
            platform::disc::kHelpIndex,
            "Docs\\Images\\rv_top01.gif",
            "Docs\\Images\\rv_top02.gif",
        };
    }();
    return files;
}

}  // namespace verify
