#pragma once

#include <string_view>

#include "platform/ZipArchive.h"

namespace app {

// Deletes the extracted print files ("rv*.pdf") in tempDir (program form). A file that cannot be
// deleted is skipped.
void DeletePrintFiles(std::string_view tempDir);

// The main window's close handler: releases the archive, then deletes the print files in the
// private temporary directory. Never throws: the program is ending.
void CleanUpAtClose(platform::ZipArchive& archive);

}  // namespace app
