/*
 * Builds the whole disc in the constructor, with the options deciding which parts are present, and
 * seals it last. The seal records the files as they are at that moment, so a test that writes to
 * the disc afterwards has to call Seal again if the verification is to pass.
 */
#include "ProgramDisc.h"

#include "platform/Paths.h"

namespace tests {

ProgramDisc::ProgramDisc(DiscOptions options) {
    disc_.ImportantFiles();
    if (options.searchData) {
        disc_.SearchData({{u"SVJETLO", u"0182 0007"}}, {{u"0182", u"Svjetlo"}}, {u"ILI"});
    } else {
        // Without this file the program cannot load its search data.
        disc_.Remove("rv.od");
    }
    for (const char* number : {"0182", "0007", "0012a", "001c", "182A"}) {
        disc_.Page(number, "", "<p>page</p>");
    }
    disc_.Themes("");
    for (int k = 1; k <= 11; ++k) {
        disc_.Write("Lumora\\Theme Booklets\\" + std::to_string(k) + ".pdf", "%PDF booklet\n");
    }
    if (options.archive) {
        disc_.Archive({{"0182", "%PDF-1.4 revelation 182\n"}});
    }
    if (options.setupExe) {
        disc_.Write("setup.exe", "installer\n");
    }
    if (options.readerInstaller) {
        disc_.Write("Docs\\AdbeRdr11000_hr_HR.exe", "reader installer\n");
    }
    disc_.Seal();
}

// With the root "\tmp\d", the folder "Docs" becomes "\tmp\d\Docs\".
std::string ProgramDisc::ProgramFolder(const std::string& discFolder) const {
    return platform::WithBackslash(platform::WithBackslash(platform::ProgramPath(Root())) +
                                   discFolder);
}

}  // namespace tests
