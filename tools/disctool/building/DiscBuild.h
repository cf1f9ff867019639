// `disctool build`: from a content folder to a finished, sealed and verified disc tree (and
// optionally its ISO image).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/disctool/io/ProgressBar.h"

namespace disctool {

struct BuildOptions {
    std::filesystem::path source;
    std::filesystem::path out;
    // The program to place on the disc; none when empty.
    std::filesystem::path program;
    // The Windows program (or a windows build tree) to place beside it; none when empty.
    std::filesystem::path windowsProgram;
    // Without a stop-word list in the source: the words on more than this share of the pages.
    std::optional<double> stopWordShare;
    std::optional<std::filesystem::path> image;
    // The image's volume label and autorun.inf's label, UTF-8; refused unless it fits autorun.inf
    // (AutorunLabelProblems).
    std::string volumeLabel = "LUMORA";
    // An existing OUT is replaced (only once the new disc is complete).
    bool replace = false;
    // Called now and then between the steps' parts; what it throws ends the build.
    std::function<void()> checkpoint = [] {};
};

struct BuildSummary {
    size_t pages = 0;
    size_t indexWords = 0;
    size_t titles = 0;
    size_t stopWords = 0;
    bool stopWordsFromShare = false;  // made by --stopword-share, not read from a list
    size_t archiveEntries = 0;
    int64_t archiveBytes = 0;
    std::vector<std::string> placed;  // the Linux program and its launchers; empty when none
    size_t programFolderFiles = 0;    // the files of the program's folder
    uintmax_t programFolderBytes = 0;
    bool programCompanions = false;  // plugins, fonts and configuration from its list
    std::string windowsProgram;      // the Windows program on the disc; empty when none
    size_t windowsFolderFiles = 0;
    size_t windowsFilesWithSymbols = 0;  // copied as they are, for want of a strip program
    uintmax_t windowsFolderBytes = 0;
    bool autorunInf = false;  // written; it opens windowsProgram when there is one
    size_t sealedEntries = 0;
    bool valid = false;
    bool imageValid = false;

    // More than a tenth of the index words are stop words, which no query can use.
    bool ManyStopWords() const { return stopWords * 10 > indexWords; }
};

// The content folder cannot make a disc; each line names what is wrong.
class BuildRefused : public std::runtime_error {
public:
    explicit BuildRefused(std::vector<std::string> problems)
        : std::runtime_error("the content folder cannot make a disc"),
          problems_(std::move(problems)) {}
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

// Builds the disc in a temporary sibling of OUT and renames it to OUT only when it is sealed
// and verifies (and its image, when asked for, verifies too); on any failure nothing of it
// stays. Throws BuildRefused before anything is written, std::runtime_error otherwise.
BuildSummary BuildDisc(const BuildOptions& options, ProgressBar& bar);

}  // namespace disctool
