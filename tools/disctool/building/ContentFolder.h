// The content folder that `disctool build` makes a disc from: the disc's tree as it will be,
// plus the revelation PDFs (Revelations/<number>.pdf, packed into Lumora\data.zip) and the
// word lists (stopwords.txt, untranslated.txt), which stay off the disc as files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/disctool/building/RevelationPages.h"

namespace disctool {

struct RevelationPdf {
    std::string number;
    std::filesystem::path file;
};

struct ContentFolder {
    std::filesystem::path root;
    std::vector<RevelationPage> pages;  // ascending numbers
    std::vector<RevelationPdf> pdfs;    // ascending numbers
    std::optional<std::filesystem::path> stopWordList;
    std::optional<std::filesystem::path> untranslatedList;
};

// Top-level names of the content folder that are read but not copied to the disc.
inline constexpr const char* kRevelationPdfFolder = "Revelations";
inline constexpr const char* kStopWordListName = "stopwords.txt";
inline constexpr const char* kUntranslatedListName = "untranslated.txt";

// The disc files that the build itself writes, so that the content folder need not hold them.
bool IsWrittenByBuild(std::string_view discPath);

// Reads the content folder. Every fault that would make a disc that fails (an important file
// missing, a page without its PDF, a revelation PDF or theme booklet that is missing, cannot be
// read or is no PDF, a theme table that begins with a byte-order mark) is added to `problems`
// as one line naming the file; the folder is returned all the same.
ContentFolder ReadContentFolder(const std::filesystem::path& root,
                                std::vector<std::string>& problems);

}  // namespace disctool
