#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/DiscBuilder.h"

namespace tests {

struct DiscOptions {
    bool setupExe = false;
    bool readerInstaller = true;
    bool archive = true;
    bool searchData = true;
};

// A small disc for the program: every important file, the search data (one index word "SVJETLO"
// in 0182 and 0007), revelation pages 0182, 0007, 0012a, 001c and 182A, the archive
// Lumora\data.zip with the PDF of 0182, the documents, the booklets, and the control file
// sealed with the program's own password, so that the verification passes.
class ProgramDisc {
public:
    explicit ProgramDisc(DiscOptions options = {});
    const std::filesystem::path& Root() const { return disc_.Root(); }
    std::filesystem::path Native(std::string_view discPath) const { return disc_.Native(discPath); }
    void Write(std::string_view discPath, std::string_view content) {
        disc_.Write(discPath, content);
    }
    // Records the disc as it is now and writes registry.sig.
    void Seal() { disc_.Seal(); }
    // The program form of a disc folder, as the launcher hands it to the shell
    // ("Lumora\HTML\0" -> "\tmp\...\Lumora\HTML\0\").
    std::string ProgramFolder(const std::string& discFolder) const;

private:
    DiscBuilder disc_;
};

}  // namespace tests
