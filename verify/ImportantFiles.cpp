#include "verify/ImportantFiles.h"

#include "platform/Paths.h"

namespace verify {

const std::array<std::string, 24>& ImportantFiles() {
    static const std::array<std::string, 24> files = [] {
        const std::string lumora = platform::WithBackslash("Lumora");
        return std::array<std::string, 24>{
            "Docs\\untranslated",
            "Docs\\Introduction.pdf",
            "Docs\\untranslated",
            "Docs\\OrderForm.HR.pdf",
            "Lumora\\HTML\\themes_overview.html",
            "Docs\\untranslated",
            "Lumora\\HTML\\themes_overview.html",
            "Docs\\untranslated",
            "Lumora\\All Proclamations.pdf",
            lumora + "HTML\\IMAGES\\bottomleft.gif",
            lumora + "HTML\\IMAGES\\bottommiddle.gif",
            lumora + "HTML\\IMAGES\\bottomright.gif",
            lumora + "HTML\\IMAGES\\spacer.gif",
            lumora + "HTML\\IMAGES\\topleft.gif",
            lumora + "HTML\\IMAGES\\topmiddle.gif",
            lumora + "HTML\\IMAGES\\topright.gif",
            lumora + "HTML\\default.css",
            "rv.od",
            "rvt.od",
            "rvs.od",
            "rvut.od",
            "Docs\\index.html",
            "Docs\\Images\\rv_top01.gif",
            "Docs\\Images\\rv_top02.gif",
        };
    }();
    return files;
}

}  // namespace verify
