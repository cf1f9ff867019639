// A disc tree in a fresh temporary folder, removed again when the fixture goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace disctool_test {

class FixtureDisc {
public:
    FixtureDisc();
    ~FixtureDisc();
    FixtureDisc(const FixtureDisc&) = delete;
    FixtureDisc& operator=(const FixtureDisc&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string RootString() const { return root_.string(); }

    // Writes a file below the root (slash-separated path), making its folders.
    void Write(std::string_view path, std::string_view content) const;
    // Writes Lumora/HTML/<first character>/<number>.html with the given title (none when
    // empty) and body markup, declaring UTF-8.
    void WritePage(std::string_view number, std::string_view title, std::string_view body) const;
    std::string Read(std::string_view path) const;

private:
    std::filesystem::path root_;
};

}  // namespace disctool_test
