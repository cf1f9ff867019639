/*
 * Turns an edition folder into a content folder and has disctool build a disc from it.
 * BuildBenchDisc reuses the content already in `work`, so a work folder should serve one edition
 * only.
 */
#include "BenchDisc.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/ChildProcess.h"
#include "platform/CodePage.h"
#include "platform/ZipArchive.h"

namespace bench {
namespace fs = std::filesystem;

// `arguments` must not be empty, as the error text reads its first element. A non-zero exit status
// throws.
void RunProgram(const std::vector<std::string>& arguments, const fs::path& folder) {
    platform::ChildProcess child(arguments);
    child.SearchPath().OpenFile(STDOUT_FILENO, "/dev/null", O_WRONLY);
    if (!folder.empty()) {
        child.WorkingFolder(folder);
    }
    if (platform::WaitForExit(child.Start()) != 0) {
        throw std::runtime_error(arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : "") +
                                 " failed");
    }
}

std::vector<std::string> MakeContentFolder(const fs::path& edition, const fs::path& content,
                                           const fs::path& barePdfs) {
    fs::create_directories(content);
    fs::copy(edition / "Docs", content / "Docs", fs::copy_options::recursive);
    fs::copy(edition / "Lumora", content / "Lumora", fs::copy_options::recursive);
    // The archive is left out of the content because its entries are unpacked below as single PDF
    // files.
    fs::remove(content / "Lumora" / "data.zip");

    const fs::path pdfs = content / "Revelations";
    fs::create_directories(pdfs);
    if (!barePdfs.empty()) {
        fs::create_directories(barePdfs);
    }
    std::vector<std::string> numbers;
    platform::ZipArchive archive;
    archive.SetFileName((edition / "Lumora" / "data.zip").string());
    archive.SetBaseDirectory(pdfs.string());
    for (int i = 0; i < archive.EntryCount(); ++i) {
        const std::string number = archive.EntryName(i);
        archive.Extract(i);
        // An entry named 123 becomes 123.pdf, while the returned list and the link in `barePdfs`
        // keep the bare 123.
        fs::rename(pdfs / number, pdfs / (number + ".pdf"));
        if (!barePdfs.empty()) {
            // Hard links need both folders on one file system; otherwise this throws.
            fs::create_hard_link(pdfs / (number + ".pdf"), barePdfs / number);
        }
        numbers.push_back(number);
    }

    persist::RegisterContainerClasses();
    const auto words = persist::ReadObjectFromFile(edition / "rvs.od");
    std::ofstream list(content / "stopwords.txt");
    // Throws std::bad_cast if the file holds another kind of object. Only the keys are written,
    // one per line.
    const auto& set = dynamic_cast<const persist::DInternalMap&>(*words);
    for (persist::DIterator at = set.Start(); !at.AtEnd(); at.Advance()) {
        list << platform::ToSystemCodePage(at.Key().AsWideString()) << '\n';
    }
    return numbers;
}

void BuildBenchDisc(const fs::path& edition, const fs::path& work, const fs::path& disctool,
                    const fs::path& disc, const fs::path& program) {
    const fs::path content = work / "content";
    // The stop word list is created after the copies and the PDFs, so its absence means the
    // content was never made or broke off earlier. The remains are removed first, because fs::copy
    // throws on files that already exist.
    if (!fs::exists(content / "stopwords.txt")) {
        fs::remove_all(content);
        MakeContentFolder(edition, content);
    }
    fs::remove_all(disc);
    RunProgram({disctool.string(), "build", content.string(), disc.string(), "--program",
                program.string()});
}

}  // namespace bench
