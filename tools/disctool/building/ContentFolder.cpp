/*
 * Gathers what a build reads from the content folder, together with the faults found in it.
 * ReadContentFolder runs its checks one after another on a single DiscFileSystem; a failed check
 * adds a line to the caller's `problems` and the next one still runs, so a single pass reports
 * faults of different kinds. The PDFs have to be read before the pages are matched with them,
 * because that match looks both at the accepted PDFs and at the problems already reported. The
 * returned folder is fit for building only while `problems` is empty.
 */
#include "tools/disctool/building/ContentFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>

#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "platform/Paths.h"
#include "search/RevelationNumber.h"
#include "verify/DiscSeal.h"

namespace disctool {
namespace {

constexpr std::string_view kPdfExtension = ".pdf";
// PdfFault reads exactly as many bytes as this has (five), so its buffer must change together with
// the signature.
constexpr std::string_view kPdfSignature = "%PDF-";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A disc path as the publisher's content folder spells it: "Lumora/HTML/themen.tab".
std::string ShownDiscPath(std::string_view discPath) {
    std::string shown(discPath);
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

// Only `name` is folded, so `ending` must be given in the form FoldCase yields. The length test
// keeps the start of the substring from wrapping below zero.
bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    return platform::FoldCase(name.substr(name.size() - ending.size())) == ending;
}

// Why the file cannot serve as a revelation PDF; empty when it can.
std::string PdfFault(const std::filesystem::path& file) {
    // With an error code a missing file ends up as a fault instead of an exception. Testing the
    // type before opening also matters for a named pipe, where open would wait for a writer.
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
    // read may deliver fewer bytes than asked for, so the loop goes on until all five are there. A
    // file of three bytes gives 3, then 0 for its end, and is reported as too short.
    while (got < sizeof head) {
        const ssize_t read = ::read(fd, head + got, sizeof head - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            // The text is taken before close, which may change errno.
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

// Each entry of the folder becomes either a PDF in `folder.pdfs` or one line in `problems`; a
// rejected entry does not stop the rest.
void ReadPdfs(const platform::DiscFileSystem& content, ContentFolder& folder,
              std::vector<std::string>& problems) {
    for (const platform::DiscEntry& entry : content.ListFolder(kRevelationPdfFolder)) {
        const std::string shown = std::string(kRevelationPdfFolder) + "/" + entry.name;
        // Cuts the last four characters: "12.pdf" gives "12". The extension is tested only
        // afterwards, so a name shorter than that must not wrap around: for "ab" min yields 2 and
        // the number is empty.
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
    // The numbers are compared as strings. PackArchive adds the PDFs to the archive in this order.
    std::sort(folder.pdfs.begin(), folder.pdfs.end(),
              [](const RevelationPdf& a, const RevelationPdf& b) { return a.number < b.number; });
}

// The booklet menu lists Lumora\Theme Booklets\1.pdf to 11.pdf; each must be there and a PDF.
void CheckThemeBooklets(const platform::DiscFileSystem& content,
                        std::vector<std::string>& problems) {
    for (int k = 1; k <= platform::disc::kThemeBookletCount; ++k) {
        const std::string name = std::to_string(k) + std::string(kPdfExtension);
        const std::string discPath = platform::WithBackslash(platform::disc::kThemeBooklets) + name;
        const std::string shown = ShownDiscPath(discPath);
        const std::optional<std::filesystem::path> file = content.Resolve(discPath);
        std::error_code error;
        // Asked separately because PdfFault would call an absent booklet "not a regular file"
        // instead of missing.
        if (!file || !std::filesystem::exists(*file, error)) {
            problems.push_back("missing theme booklet: " + shown);
        } else if (const std::string fault = PdfFault(*file); !fault.empty()) {
            problems.push_back("unreadable PDF: " + shown + " (" + fault + ")");
        }
    }
}

// The program keeps a byte-order mark as the first character of the first theme's key, so that
// theme would carry a key that no page names.
void CheckThemeTable(const platform::DiscFileSystem& content, std::vector<std::string>& problems) {
    const std::optional<std::filesystem::path> file = content.Resolve(platform::disc::kThemeTable);
    std::error_code error;
    // Without a table there is no mark to find, so this check adds nothing.
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string head(kUtf8ByteOrderMark.size(), '\0');
    // A file shorter than the three bytes of the mark fails the read and passes the check.
    if (in.read(head.data(), static_cast<std::streamsize>(head.size())) &&
        head == kUtf8ByteOrderMark) {
        problems.push_back("byte-order mark at the start of " +
                           ShownDiscPath(platform::disc::kThemeTable) +
                           ": the program would read it as part of the first theme's key; save "
                           "the file as UTF-8 without a byte-order mark");
    }
}

}  // namespace

// The path must be spelled exactly as in the set, since nothing is folded here. std::less<> lets a
// string_view be looked up without making a string of it.
bool IsWrittenByBuild(std::string_view discPath) {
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

    // Files that the build will write may be absent at this point. Seal asks the same question of
    // the finished tree, without this exception.
    for (const std::string& path : verify::MissingImportantFiles(content)) {
        if (!IsWrittenByBuild(path)) {
            problems.push_back("missing important file: " + path);
        }
    }

    // When the search for pages throws, `folder.pages` stays empty, so the match below has nothing
    // to report and the one message stands for all pages.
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
    // Only this direction is checked: a PDF whose number no page has is accepted without a
    // message.
    for (const RevelationPage& page : folder.pages) {
        if (!numbersWithPdf.contains(page.number)) {
            const std::string pdf = std::string(kRevelationPdfFolder) + "/" + page.number + ".pdf";
            // A PDF rejected by ReadPdfs is missing from `numbersWithPdf` too. If
            // "Revelations/12.pdf" was already reported as unreadable, its name is found in that
            // message and page 12 does not get a second one.
            if (std::none_of(problems.begin(), problems.end(), [&](const std::string& problem) {
                    return problem.find(pdf) != std::string::npos;
                })) {
                problems.push_back("page without its PDF: revelation " + page.number + " (" +
                                   std::filesystem::relative(page.file, root).string() +
                                   ") has no " + pdf);
            }
        }
    }

    CheckThemeBooklets(content, problems);
    CheckThemeTable(content, problems);

    // An absent list is no fault here. CheckOptions refuses a build that has neither a stop-word
    // list nor a share, and WriteSearchData writes an empty set when there is no untranslated
    // list.
    folder.stopWordList = OptionalList(content, kStopWordListName);
    folder.untranslatedList = OptionalList(content, kUntranslatedListName);
    return folder;
}

}  // namespace disctool
