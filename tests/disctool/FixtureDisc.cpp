#include "tests/disctool/FixtureDisc.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace disctool_test {

FixtureDisc::FixtureDisc() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "disctool-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    root_ = pattern;
}

FixtureDisc::~FixtureDisc() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void FixtureDisc::Write(std::string_view path, std::string_view content) const {
    const std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void FixtureDisc::WritePage(std::string_view number, std::string_view title,
                            std::string_view body) const {
    std::string page = "<!DOCTYPE html>\n<html lang=\"hr\">\n<head>\n<meta charset=\"utf-8\">\n";
    if (!title.empty()) {
        page += "<title>" + std::string(title) + "</title>\n";
    }
    page += "</head>\n<body>\n" + std::string(body) + "\n</body>\n</html>\n";
    Write("Lumora/HTML/" + std::string(number.substr(0, 1)) + "/" + std::string(number) + ".html",
          page);
}

std::string FixtureDisc::Read(std::string_view path) const {
    std::ifstream in(root_ / path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + (root_ / path).string());
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace disctool_test
