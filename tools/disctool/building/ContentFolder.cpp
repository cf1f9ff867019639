/*
 * Reads the content folder of a disc and gathers its faults as lines of text instead of stopping
 * at the first. ReadContentFolder checks the important files, finds the pages, takes in the PDFs
 * whose name and first bytes are right, and then matches pages against PDFs. The steps share the
 * folder being filled and the list of problems; the matching step searches that list so as not to
 * report a PDF twice, so it has to come after the reading of the PDFs.
 */
#include "tools/disctool/building/ContentFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "search/RevelationPage.h"
#include "verify/DiscSeal.h"

namespace disctool {
namespace {

constexpr std::string_view kPdfExtension = ".pdf";
constexpr std::string_view kPdfSignature = "%PDF-";

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    // Only the end of the name is folded, so the ending must be passed in folded form.
    return platform::FoldCase(name.substr(name.size() - ending.size())) == ending;
}

// Why the file cannot serve as a revelation PDF; empty when it can.
std::string PdfFault(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return "not a regular file";
    }
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    char head[5] = {};
    size_t got = 0;
    // read() may deliver fewer bytes than asked for or be interrupted, so the loop goes on until
    // all five are there. A file of three bytes gives 3, then 0, and is reported as too short.
    while (got < sizeof head) {
        const ssize_t read = ::read(fd, head + got, sizeof head - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            // The message is taken before close(), which may change errno.
            const std::string why = read < 0 ? std::strerror(errno) : "";
            close(fd);
            return read < 0 ? "cannot be read: " + why : "too short for a PDF";
        }
        got += static_cast<size_t>(read);
    }
    close(fd);
    if (std::string_view(head, sizeof head) != kPdfSignature) {
        return "not a PDF (it does not begin with %PDF-)";
    }
    return {};
}

std::optional<std::filesystem::path> OptionalList(const platform::DiscFileSystem& content,
                                                  const char* name) {
    if (!content.FileExists(name)) {
        return std::nullopt;
    }
    return content.Resolve(name);
}

void ReadPdfs(const platform::DiscFileSystem& content, ContentFolder& folder,
              std::vector<std::string>& problems) {
    for (const platform::DiscEntry& entry : content.ListFolder(kRevelationPdfFolder)) {
        const std::string shown = std::string(kRevelationPdfFolder) + "/" + entry.name;
        // Cuts four characters off the end: "12.pdf" gives "12". The min keeps a shorter name such
        // as "ab" from wrapping the unsigned subtraction; it gives an empty number and is then
        // refused for its missing extension.
        const std::string number = entry.name.substr(
            0, entry.name.size() - std::min(entry.name.size(), kPdfExtension.size()));
        if (entry.isFolder || !EndsWithIgnoringCase(entry.name, kPdfExtension) ||
            !search::IsRevelationNumber(number)) {
            problems.push_back("not a revelation PDF (Revelations/<number>.pdf): " + shown);
            continue;
        }
        const std::filesystem::path file = content.Root() / kRevelationPdfFolder / entry.name;
        if (const std::string fault = PdfFault(file); !fault.empty()) {
            problems.push_back("unreadable PDF: " + shown + " (" + fault + ")");
            continue;
        }
        folder.pdfs.push_back({number, file});
    }
    // Ordered by text, so "10" comes before "9".
    std::sort(folder.pdfs.begin(), folder.pdfs.end(),
              [](const RevelationPdf& a, const RevelationPdf& b) { return a.number < b.number; });
}

}  // namespace

bool IsWrittenByBuild(std::string_view discPath) {
    // std::less<> lets the set be searched with a string_view without building a string. The match
    // is exact, including case.
    static const std::set<std::string, std::less<>> kWritten = {
        platform::disc::kWordIndex, platform::disc::kTitleIndex, platform::disc::kStopWords,
        platform::disc::kUntranslatedWords, platform::disc::kArchive};
    return kWritten.contains(discPath);
}

ContentFolder ReadContentFolder(const std::filesystem::path& root,
                                std::vector<std::string>& problems) {
    ContentFolder folder;
    folder.root = root;
    const platform::DiscFileSystem content(root);

    for (const std::string& path : verify::MissingImportantFiles(content)) {
        // The build makes these files later, so their absence here is no fault.
        if (!IsWrittenByBuild(path)) {
            problems.push_back("missing important file: " + path);
        }
    }

    // If the pages cannot be found, the error becomes one more problem and the list of pages stays
    // empty. The PDFs are still checked, so that their faults show up in the same run.
    try {
        folder.pages = FindRevelationPages(root);
    } catch (const std::exception& error) {
        problems.push_back(error.what());
    }
    if (!content.FolderExists(kRevelationPdfFolder)) {
        problems.push_back("no folder " + std::string(kRevelationPdfFolder) +
                           " with the revelation PDFs in " + root.string());
    } else {
        ReadPdfs(content, folder, problems);
    }
    std::set<std::string> numbersWithPdf;
    for (const RevelationPdf& pdf : folder.pdfs) {
        numbersWithPdf.insert(pdf.number);
    }
    for (const RevelationPage& page : folder.pages) {
        if (!numbersWithPdf.contains(page.number)) {
            const std::string pdf = std::string(kRevelationPdfFolder) + "/" + page.number + ".pdf";
            // A PDF that exists but was refused is not in folder.pdfs. If "Revelations/12.pdf" is
            // already named as unreadable, page 12 gets no second line saying that it has no PDF.
            if (std::none_of(problems.begin(), problems.end(), [&](const std::string& problem) {
                    return problem.find(pdf) != std::string::npos;
                })) {
                problems.push_back("page without its PDF: revelation " + page.number + " (" +
                                   std::filesystem::relative(page.file, root).string() +
                                   ") has no " + pdf);
            }
        }
    }

    // A missing list is not a problem at this point; it stays empty and the caller decides what
    // that means.
    folder.stopWordList = OptionalList(content, kStopWordListName);
    folder.untranslatedList = OptionalList(content, kUntranslatedListName);
    return folder;
}

}  // namespace disctool
