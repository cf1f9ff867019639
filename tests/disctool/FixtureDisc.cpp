/*
 * Writes and reads files of a temporary disc tree, with paths taken from its root. WritePage wraps
 * its markup in a minimal HTML page and stores it through Write.
 */
#include "tests/disctool/FixtureDisc.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tests {

void FixtureDisc::Write(std::string_view path, std::string_view content) const {
    tests::WriteFile(Root() / path, content);
}

void FixtureDisc::WritePage(std::string_view number, std::string_view title,
                            std::string_view body) const {
    std::string page = "<!DOCTYPE html>\n<html lang=\"hr\">\n<head>\n<meta charset=\"utf-8\">\n";
    if (!title.empty()) {
        // Title and body go in unescaped, so callers must escape a literal < or & themselves.
        page += "<title>" + std::string(title) + "</title>\n";
    }
    page += "</head>\n<body>\n" + std::string(body) + "\n</body>\n</html>\n";
    // Number "101" lands in Lumora/HTML/1/101.html.
    Write("Lumora/HTML/" + std::string(number.substr(0, 1)) + "/" + std::string(number) + ".html",
          page);
}

std::string FixtureDisc::Read(std::string_view path) const {
    std::ifstream in(Root() / path, std::ios::binary);
    // A missing file throws, so it can't pass for an empty one.
    if (!in) {
        throw std::runtime_error("cannot read " + (Root() / path).string());
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace tests
