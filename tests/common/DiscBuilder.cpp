/*
 * Builds a disc folder for tests, using the persist and verify writers for the structured files
 * and plain bytes for the rest. Disc paths go through Native(), which places them under the root,
 * and the building methods return the builder so that calls chain. Seal() records the disc as it
 * stands at that moment, so parts are written before it and damage is done after it.
 */
#include "common/DiscBuilder.h"

#include <stdexcept>

#include "persist/ObjStream.h"
#include "platform/DiscFileSystem.h"
#include "verify/ControlFile.h"
#include "verify/DiscSeal.h"
#include "verify/ImportantFiles.h"

namespace tests {

void WriteWideMap(const std::filesystem::path& file, const WidePairs& pairs) {
    // Done here so that callers need not register the container classes themselves.
    persist::RegisterContainerClasses();
    persist::DMap map;
    for (const auto& [key, value] : pairs) {
        map.Put(persist::Atom::WideString(key), persist::Atom::WideString(value));
    }
    std::filesystem::create_directories(file.parent_path());
    persist::WriteObjectToFile(file, &map);
}

void WriteWideSet(const std::filesystem::path& file, const std::vector<std::u16string>& words) {
    persist::RegisterContainerClasses();
    persist::DSet set;
    for (const std::u16string& word : words) {
        set.Add(persist::Atom::WideString(word));
    }
    std::filesystem::create_directories(file.parent_path());
    persist::WriteObjectToFile(file, &set);
}

// folder_ is declared before root_, so its path is ready when root_ is set. create_directory makes
// one level only, which is enough because the temporary folder is already there.
DiscBuilder::DiscBuilder()
    : folder_(std::make_unique<TempFolder>()), root_(folder_->Path() / "disc") {
    std::filesystem::create_directory(root_);
}

// "Lumora\data.zip" becomes "Lumora/data.zip" under the root. On Linux a backslash is an ordinary
// character in a file name, so without the change the whole path would name a single file. The
// path must be relative: appending an absolute one would replace the root.
std::filesystem::path DiscBuilder::Native(std::string_view discPath) const {
    std::string relative(discPath);
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    return Root() / relative;
}

DiscBuilder& DiscBuilder::Write(std::string_view discPath, std::string_view bytes) {
    WriteFile(Native(discPath), bytes);
    return *this;
}

std::string DiscBuilder::Read(std::string_view discPath) const {
    const std::filesystem::path file = Native(discPath);
    // A folder is refused as well as a missing file.
    if (!std::filesystem::is_regular_file(file)) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return ReadFile(file);
}

// Title and body go in unescaped, so markup in them stays markup. Number "0182" gives
// Lumora\HTML\0\0182.html.
DiscBuilder& DiscBuilder::Page(std::string_view number, std::string_view title,
                               std::string_view body) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"hr\">\n<head>\n<meta charset=\"utf-8\">\n";
    if (!title.empty()) {
        page += "<title>" + std::string(title) + "</title>\n";
    }
    page += "</head>\n<body>\n" + std::string(body) + "\n</body>\n</html>\n";
    return Write(
        "Lumora\\HTML\\" + std::string(number.substr(0, 1)) + "\\" + std::string(number) + ".html",
        page);
}

DiscBuilder& DiscBuilder::SearchData(const WidePairs& index, const WidePairs& titles,
                                     const std::vector<std::u16string>& stopWords) {
    WriteWideMap(Native("rv.od"), index);
    WriteWideMap(Native("rvt.od"), titles);
    WriteWideSet(Native("rvs.od"), stopWords);
    return *this;
}

DiscBuilder& DiscBuilder::Themes(std::string_view bytes) {
    return Write(kThemeFile, bytes);
}

DiscBuilder& DiscBuilder::Archive(const ZipEntries& entries) {
    MakeZip(Native(kArchive), entries);
    return *this;
}

// Writes each listed path whether or not a file is there, so a part whose file is on the list must
// be written after this call to keep its own bytes.
DiscBuilder& DiscBuilder::ImportantFiles() {
    for (const std::string& path : verify::ImportantFiles()) {
        Write(path, "content of " + path + "\n");
    }
    return *this;
}

std::unique_ptr<persist::DMap> DiscBuilder::RecordedState() const {
    return verify::RecordedStateOfDisc(platform::DiscFileSystem(Root()));
}

DiscBuilder& DiscBuilder::Seal() {
    return Seal(*RecordedState());
}

DiscBuilder& DiscBuilder::Seal(const verify::ControlFilePassword& password) {
    return Seal(*RecordedState(), password);
}

// The state need not match the disc: one recorded before a change gives a control file that
// disagrees with the files.
DiscBuilder& DiscBuilder::Seal(const persist::DMap& state) {
    verify::WriteControlFile(Native(kControlFile), state);
    return *this;
}

DiscBuilder& DiscBuilder::Seal(const persist::DMap& state,
                               const verify::ControlFilePassword& password) {
    verify::WriteControlFile(Native(kControlFile), state, password);
    return *this;
}

DiscBuilder& DiscBuilder::ControlFileBytes(std::string_view bytes) {
    return Write(kControlFile, bytes);
}

DiscBuilder& DiscBuilder::Damage(std::string_view discPath) {
    // Read throws for a missing file, so only an existing one can be damaged.
    std::string bytes = Read(discPath);
    if (bytes.empty()) {
        bytes = "x";
    } else {
        // Flipping one bit always gives a different byte: 'a' (0x61) becomes 'A' (0x41). Damaging
        // the same file twice therefore restores it.
        bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
    }
    return Write(discPath, bytes);
}

DiscBuilder& DiscBuilder::Remove(std::string_view discPath) {
    // Removing a file that is not there passes silently, so a misspelt path leaves the disc
    // unchanged.
    std::filesystem::remove(Native(discPath));
    return *this;
}

}  // namespace tests
