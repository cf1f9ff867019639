// A disc tree in a fresh temporary folder, removed again when the fixture goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/TestFiles.h"

namespace tests {

class FixtureDisc {
public:
    const std::filesystem::path& Root() const { return folder_.Path(); }
    std::string RootString() const { return Root().string(); }

    // Writes a file below the root (slash-separated path), making its folders.
    void Write(std::string_view path, std::string_view content) const;
    // Writes Lumora/HTML/<first character>/<number>.html with the given title (none when
    // empty) and body markup, declaring UTF-8.
    void WritePage(std::string_view number, std::string_view title, std::string_view body) const;
    std::string Read(std::string_view path) const;

private:
    tests::TempFolder folder_;
};

}  // namespace tests
