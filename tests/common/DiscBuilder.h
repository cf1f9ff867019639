// A disc for a test, built part by part in a fresh temporary folder that goes with the builder:
//
//     tests::DiscBuilder disc;
//     disc.Page("0182", "Title", "<p>text</p>")
//         .SearchData(index, titles, stopWords)
//         .Themes("...")
//         .Archive({{"0182", "%PDF ..."}})
//         .ImportantFiles()
//         .Seal()
//         .Damage("rv.od");
//
// Disc paths may be written with backslashes (as the program spells them) or slashes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/TestFiles.h"
#include "common/ZipFiles.h"
#include "persist/Containers.h"
#include "verify/Password.h"

namespace tests {

using WidePairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Writes a DMap of the pairs with persist's writer (so in key order, last value of a key kept).
void WriteWideMap(const std::filesystem::path& file, const WidePairs& pairs);
// Writes a DSet of the words with persist's writer.
void WriteWideSet(const std::filesystem::path& file, const std::vector<std::u16string>& words);

class DiscBuilder {
public:
    // The disc paths of the parts the builder writes.
    static constexpr std::string_view kArchive = "Lumora\\data.zip";
    static constexpr std::string_view kThemeFile = "Lumora\\HTML\\themen.tab";
    static constexpr std::string_view kControlFile = "registry.sig";

    DiscBuilder();
    DiscBuilder(DiscBuilder&&) noexcept = default;
    DiscBuilder& operator=(DiscBuilder&&) noexcept = default;

    // The disc root: a folder inside a temporary folder of the builder's own, so that what a
    // test puts beside the root (outside the disc) goes with the builder too.
    const std::filesystem::path& Root() const { return root_; }
    std::string RootString() const { return Root().string(); }
    // The native path of a disc path ("Docs\index.html").
    std::filesystem::path Native(std::string_view discPath) const;

    // Any file, its folders made on the way.
    DiscBuilder& Write(std::string_view discPath, std::string_view bytes);
    // Its bytes; throws when it cannot be read.
    std::string Read(std::string_view discPath) const;

    // Lumora\HTML\<first character>\<number>.html, declaring UTF-8, with the title (none when
    // empty) and the body markup.
    DiscBuilder& Page(std::string_view number, std::string_view title, std::string_view body);
    // The search data at the root: the word index rv.od and the titles rvt.od (DMaps of wide
    // strings), the stop words rvs.od (a DSet).
    DiscBuilder& SearchData(const WidePairs& index, const WidePairs& titles,
                            const std::vector<std::u16string>& stopWords);
    // The theme table, as its bytes.
    DiscBuilder& Themes(std::string_view bytes);
    // The archive of the revelations' PDFs (a real ZIP file).
    DiscBuilder& Archive(const ZipEntries& entries);
    // Every important file of the verification, each holding "content of <path>\n".
    DiscBuilder& ImportantFiles();

    // The disc as it is now, as sealing records it.
    std::unique_ptr<persist::DMap> RecordedState() const;
    // The control file: the disc as it is now, or the given state, sealed with the password
    // (the build's own when none is given).
    DiscBuilder& Seal();
    DiscBuilder& Seal(const verify::ControlFilePassword& password);
    DiscBuilder& Seal(const persist::DMap& state);
    DiscBuilder& Seal(const persist::DMap& state, const verify::ControlFilePassword& password);
    // The control file as raw bytes.
    DiscBuilder& ControlFileBytes(std::string_view bytes);

    // Damage after sealing: the file's first byte changed (its size kept; an empty file gets
    // one byte), or the file removed.
    DiscBuilder& Damage(std::string_view discPath);
    DiscBuilder& Remove(std::string_view discPath);

private:
    std::unique_ptr<TempFolder> folder_;
    std::filesystem::path root_;
};

}  // namespace tests
