#pragma once

#include <string>
#include <string_view>

#include "app/core/MessageSink.h"
#include "app/core/Shell.h"
#include "platform/ZipArchive.h"

namespace app {

// Opens the disc's revelation archive, Lumora\data.zip under discRoot (program form), with
// tempDir as the folder that extracted files go to. Throws platform::Error when it is missing.
void OpenRevelationArchive(platform::ZipArchive& archive, std::string_view discRoot,
                           std::string tempDir);

// Prints revelation PDFs from the archive. They are extracted into tempDir (program form) as
// "rv" + number + ".pdf" and stay there until the main window's close handler deletes them.
class RevelationPrinter {
public:
    RevelationPrinter(platform::ZipArchive& archive, Shell& shell, MessageSink& messages,
                      std::string tempDir);

    // The entry of the number padded to four characters, or else of the number as the page
    // lookup brings it to its form ("12a": 012a, else 0012a); the print file is named after the
    // entry found. False, after telling the user, when the archive holds neither. An archive
    // failure while extracting, or a print file that cannot take the extraction's place, throws
    // platform::Error, and nothing is printed.
    bool PrintRevelation(std::u16string_view typed);

private:
    // The archive's entry of a number, -1 when there is none.
    int FindEntry(std::u16string_view number) const;

    platform::ZipArchive& archive_;
    Shell& shell_;
    MessageSink& messages_;
    std::string tempDir_;
};

}  // namespace app
