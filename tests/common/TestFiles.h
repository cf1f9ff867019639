#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tests {

// A fresh, empty folder for one test, removed with everything in it afterwards (also when a
// test took the owner's rights away from it).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

private:
    std::filesystem::path path_;
};

// Writes the bytes to the file, creating its folders; throws when it cannot.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// A one-page PDF that shows `text` (ASCII), with a correct cross-reference table, for the print
// queue and the PDF tools to take.
std::string OnePagePdf(const std::string& text);

}  // namespace tests
