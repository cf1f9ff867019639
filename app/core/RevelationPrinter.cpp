#include "app/core/RevelationPrinter.h"

#include <filesystem>
#include <system_error>

#include "app/core/Error.h"
#include "platform/CodePage.h"
#include "platform/DiscLayout.h"
#include "platform/Paths.h"
#include "search/RevelationNumber.h"
#include "texts/Trim.h"
#include "texts/UiTexts.h"

namespace app {

void OpenRevelationArchive(platform::ZipArchive& archive, std::string_view discRoot,
                           std::string tempDir) {
    archive.SetBaseDirectory(std::move(tempDir));
    archive.SetFileName(platform::WithBackslash(discRoot) + platform::disc::kArchive);
}

RevelationPrinter::RevelationPrinter(platform::ZipArchive& archive, Shell& shell,
                                     MessageSink& messages, std::string tempDir)
    : archive_(archive), shell_(shell), messages_(messages), tempDir_(std::move(tempDir)) {}

int RevelationPrinter::FindEntry(std::u16string_view number) const {
    return search::CanNameRevelation(number)
               ? archive_.FindEntry(platform::ToSystemCodePage(number))
               : -1;
}

bool RevelationPrinter::PrintRevelation(std::u16string_view typed) {
    // Padding only: no trimming and no suffix rule, unlike the page lookup.
    const std::u16string padded = search::PaddedRevelationNumber(typed);
    std::u16string number = padded;
    int entry = FindEntry(number);
    if (entry < 0) {
        // A number with a suffix pads to "012a", while the archive names the entry after the
        // revelation's page, "0012a": the page's name is looked up second.
        number = search::NormalizeRevelationNumber(padded);
        entry = number != padded ? FindEntry(number) : -1;
    }
    if (entry < 0) {
        messages_.ShowErrorText(
            texts::FormatText(texts::Texts().txtRevelationNotFound, texts::TrimBlanks(padded)));
        return false;
    }

    // Extract the one entry found into a fresh file and move it over the print file, so that a
    // second print of the same revelation prints this extraction and leaves no stray file.
    const std::string extracted = archive_.ExtractToNewFile(entry);
    const std::string dir = platform::WithBackslash(tempDir_);
    const std::string printFile = dir + "rv" + platform::ToSystemCodePage(number) + ".pdf";
    std::error_code failure;
    std::filesystem::rename(platform::NativePath(extracted), platform::NativePath(printFile),
                            failure);
    if (failure) {
        // Whatever lies under that name is not this extraction (or nothing at all): printing it
        // would print the wrong thing, so this fails like the extraction itself.
        platform::DeleteFile(extracted);
        throw platform::Error("The print file " + printFile +
                              " cannot be made: " + failure.message());
    }

    shell_.Execute("print", printFile, dir);
    return true;
}

}  // namespace app
