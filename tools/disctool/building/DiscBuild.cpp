/*
 * Makes a disc from a content folder: it first collects reasons to refuse, then builds the tree in
 * a temporary folder, seals and verifies it, and only then moves it to OUT. BuildDisc drives the
 * steps; the search index grows on a thread of its own (IndexJob) while the calling thread copies,
 * packs and digests, and the two meet at WriteSearchData. The seal records the state of the tree,
 * so whatever belongs on the disc must be written before it. An exception before the move leaves
 * an existing OUT untouched, and the caller's checkpoint can use that to stop a build.
 */
#include "tools/disctool/building/DiscBuild.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "platform/ZipWriter.h"
#include "tools/disctool/building/AutorunLabel.h"
#include "tools/disctool/building/ContentFolder.h"
#include "tools/disctool/building/DigestCache.h"
#include "tools/disctool/building/DiscNames.h"
#include "tools/disctool/building/IsoImage.h"
#include "tools/disctool/building/Launchers.h"
#include "tools/disctool/building/ParallelPages.h"
#include "tools/disctool/building/ProgramFolder.h"
#include "tools/disctool/building/SearchDataBuilder.h"
#include "tools/disctool/building/TemporarySibling.h"
#include "tools/disctool/building/TreeCopy.h"
#include "tools/disctool/building/VerificationReport.h"
#include "tools/disctool/building/WindowsProgramFolder.h"
#include "tools/disctool/building/WordList.h"
#include "tools/disctool/io/ReplaceFile.h"
#include "verify/CheckInstallation.h"
#include "verify/ControlFile.h"
#include "verify/CryptModuleScope.h"
#include "verify/DiscSeal.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

// The verification's progress as the build's bar; its diagnostics are kept for a failure.
class BarWindow : public verify::StatusWindow {
public:
    explicit BarWindow(ProgressBar& bar) : bar_(bar) {}
    // The text is dropped; the number goes to the bar unchanged, on the scale that VerifyTree
    // passes to Begin.
    void ShowStatus(const std::u16string&, int progress) override { bar_.Update(progress); }
    void HideStatusWindow() override {}

private:
    ProgressBar& bar_;
};

// Runs the program's own verification of the tree; throws naming each file that fails it.
void VerifyTree(const fs::path& root, ProgressBar& bar, const std::string& what) {
    // Shared with the channel, so that the lines can still be read here once the verification has
    // returned.
    const auto findings = std::make_shared<VerificationFindings>();
    platform::DiagnosticChannel channel(findings);
    BarWindow window(bar);
    bar.Begin("verifying " + what, 105);
    std::atomic<bool> invalid{false};
    const verify::VerificationOutcome outcome =
        verify::VerifyDisc(root, window, channel, {invalid});
    bar.End();
    // Any outcome other than Valid counts as a failure, whether or not findings were recorded.
    if (outcome != verify::VerificationOutcome::Valid) {
        std::string report = "the " + what + " does not verify:";
        for (const std::string& line : findings->Lines()) {
            report += "\n  " + line;
        }
        throw std::runtime_error(report);
    }
}

// The index of the pages, built on a thread of its own while the tree is copied and packed.
class IndexJob {
public:
    // Keeps only a reference to the pages, which must outlive the job and stay unchanged while it
    // runs.
    explicit IndexJob(const std::vector<RevelationPage>& pages)
        : pages_(pages), thread_([this] { Run(); }) {}
    // After Result the thread is already joined and there is nothing to wait for. Otherwise Run
    // sees the flag at the next page handed to it and gives up by throwing.
    ~IndexJob() {
        cancelled_ = true;  // a build that failed elsewhere need not wait for the whole index
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    IndexJob(const IndexJob&) = delete;
    IndexJob& operator=(const IndexJob&) = delete;

    size_t PagesDone() const { return done_.load(); }
    bool Finished() const { return finished_.load(); }
    // Waits for the index; rethrows what the thread threw.
    const SearchDataBuilder& Result() {
        // Works once only, since joining a thread a second time throws. The join also makes
        // `failure_` and `builder_`, which are not atomic, readable from the calling thread.
        thread_.join();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return builder_;
    }

private:
    void Run() {
        // An exception that left the thread's function would end the whole process, so it is kept
        // for Result.
        try {
            ReadPagesInOrder(pages_, [&](const RevelationPage& page, PageWords&& words) {
                if (cancelled_) {
                    throw std::runtime_error("the index was given up");
                }
                builder_.AddPageWords(page.number, std::move(words));
                ++done_;
            });
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Set after a failure as well; otherwise the waiting loop in BuildDisc would never end and
        // Result would not get to report the failure.
        finished_ = true;
    }

    const std::vector<RevelationPage>& pages_;
    SearchDataBuilder builder_;
    std::exception_ptr failure_;
    std::atomic<size_t> done_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::thread thread_;  // last: starts once the rest is in place
};

// Whether `inner` is `outer` or lies below it (both made absolute, links resolved).
bool LiesWithin(const fs::path& inner, const fs::path& outer) {
    // weakly_canonical accepts a path whose last parts do not exist yet, as is usual for OUT.
    const fs::path a = fs::weakly_canonical(fs::absolute(inner));
    const fs::path b = fs::weakly_canonical(fs::absolute(outer));
    // Compares whole path components, not characters: /a/disc2 does not lie within /a/disc. For
    // inner /a/b/c and outer /a/b both components of outer match, `end` reaches the end of `b` and
    // the answer is true.
    auto [end, unused] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

// When OUT and the content folder are the same, the first test already catches it, since
// LiesWithin holds for a folder and itself.
std::vector<std::string> CheckOptions(const BuildOptions& options, const ContentFolder& content) {
    std::vector<std::string> problems;
    // The copy would take in the disc being built, or replacing OUT would remove the source.
    if (LiesWithin(options.out, options.source)) {
        problems.push_back("the disc folder " + options.out.string() +
                           " lies inside the content folder " + options.source.string());
    } else if (LiesWithin(options.source, options.out)) {
        problems.push_back("the content folder " + options.source.string() +
                           " lies inside the disc folder " + options.out.string());
    }
    if (!content.stopWordList && !options.stopWordShare) {
        problems.push_back("no stop-word list: the content folder has no " +
                           std::string(kStopWordListName) + " (or give --stopword-share SHARE)");
    }
    std::error_code error;
    if (!options.program.empty() && !fs::is_regular_file(options.program, error)) {
        problems.push_back("no such program file: " + options.program.string());
    }
    // symlink_status looks at the entry itself, so even a link that points nowhere counts as
    // taking the name.
    if (!options.program.empty() &&
        fs::exists(fs::symlink_status(options.source / kProgramFolderName, error))) {
        problems.push_back("the content folder has an entry " + std::string(kProgramFolderName) +
                           ", the name of the program's folder on the disc");
    }
    if (!options.windowsProgram.empty() &&
        fs::exists(fs::symlink_status(options.source / kWindowsFolderName, error))) {
        problems.push_back("the content folder has an entry " + std::string(kWindowsFolderName) +
                           ", the name of the Windows program's folder on the disc");
    }
    for (std::string& problem : AutorunLabelProblems(options.volumeLabel)) {
        problems.push_back(std::move(problem));
    }
    // xorriso refuses a longer volume ID, but only once the disc is built.
    if (options.image && options.volumeLabel.size() > kImageLabelBytes) {
        problems.push_back("the label \"" + options.volumeLabel + "\" takes " +
                           std::to_string(options.volumeLabel.size()) +
                           " bytes in UTF-8; the image's volume ID holds " +
                           std::to_string(kImageLabelBytes));
    }
    return problems;
}

void WriteSearchData(const fs::path& root, const SearchDataBuilder& index,
                     const ContentFolder& content, const BuildOptions& options,
                     BuildSummary& summary) {
    WriteObjectReplacing(root / platform::disc::kWordIndex, index.WordIndex().get());
    WriteObjectReplacing(root / platform::disc::kTitleIndex, index.TitleIndex().get());
    // The list in the content folder wins over a share. The share can be dereferenced because
    // CheckOptions has refused a build that has neither.
    const std::unique_ptr<persist::DSet> stopWords =
        content.stopWordList ? ReadWordList(*content.stopWordList)
                             : index.WordsOnMoreThan(*options.stopWordShare);
    WriteObjectReplacing(root / platform::disc::kStopWords, stopWords.get());
    // Without a list an empty set is written, so that the file exists on the disc all the same.
    const std::unique_ptr<persist::DSet> untranslated =
        content.untranslatedList ? ReadWordList(*content.untranslatedList)
                                 : std::make_unique<persist::DSet>();
    WriteObjectReplacing(root / platform::disc::kUntranslatedWords, untranslated.get());
    summary.pages = index.PageCount();
    summary.indexWords = index.WordCount();
    summary.titles = index.TitleCount();
    summary.stopWords = stopWords->Size();
    summary.stopWordsFromShare = !content.stopWordList;
}

// Why the file cannot be read to its end; empty when it can.
std::string UnreadableFile(const fs::path& file) {
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
        return std::strerror(errno);
    }
    std::vector<char> block(64 * 1024);
    // A block that is not full ends the loop, be it at the end of the file or at an error; only
    // ferror tells the two apart.
    while (std::fread(block.data(), 1, block.size(), stream) == block.size()) {
    }
    // errno is read before fclose, which may change it.
    const int error = std::ferror(stream) != 0 ? errno : 0;
    std::fclose(stream);
    return error != 0 ? std::strerror(error) : "";
}

void PackArchive(const fs::path& root, const ContentFolder& content, ProgressBar& bar,
                 const std::function<void()>& checkpoint, BuildSummary& summary) {
    fs::create_directories(root / platform::disc::kContentFolder);
    const fs::path archive = root / platform::disc::kContentFolder / platform::disc::kArchiveName;
    fs::remove(archive);  // a copy from the content folder, made anew here
    platform::ZipWriter zip(archive);
    for (const RevelationPdf& pdf : content.pdfs) {
        zip.AddFile(pdf.number, pdf.file);
    }
    bar.Begin("packing the PDFs", 1000);
    bool stopped = false;
    try {
        // `share` runs up to 1 and is shown in thousandths: 0.25 sets the bar to 250. Returning
        // false asks the library to stop.
        zip.Close([&](double share) {
            if (!stopped) {
                try {
                    checkpoint();
                } catch (...) {
                    stopped = true;  // the library cannot pass an exception through
                }
            }
            bar.Update(static_cast<int64_t>(share * 1000));
            return !stopped;
        });
    } catch (...) {
        // The exception caught in the callback was dropped there, so the checkpoint is called once
        // more to throw it from a place where it can pass. This relies on a checkpoint that keeps
        // throwing once it has begun to.
        if (stopped) {
            checkpoint();  // throws its own exception again
        }
        // The library names only the archive: name the PDF it could not read.
        for (const RevelationPdf& pdf : content.pdfs) {
            if (const std::string fault = UnreadableFile(pdf.file); !fault.empty()) {
                throw std::runtime_error("cannot read " + ShownPath(pdf.file.string()) + ": " +
                                         fault);
            }
        }
        throw;
    }
    bar.End();
    summary.archiveEntries = content.pdfs.size();
    summary.archiveBytes = static_cast<int64_t>(fs::file_size(archive));
}

void Seal(const fs::path& root, const DigestCache& digests, ProgressBar& bar,
          const std::function<void()>& checkpoint, BuildSummary& summary) {
    const platform::DiscFileSystem disc(root);
    // By now the search data and the archive must be there too, so nothing is excepted as it was
    // in ReadContentFolder. Only the first missing file is named.
    const std::vector<std::string> missing = verify::MissingImportantFiles(disc);
    if (!missing.empty()) {
        throw BuildRefused({"missing important file: " + missing.front()});
    }
    bar.Begin("sealing", 1);
    // The callback supplies the digest for each path it is asked about: from the cache while the
    // file is unchanged, else by reading it. The checkpoint runs before each of them.
    const std::unique_ptr<persist::DMap> state =
        verify::RecordedStateOfDisc(disc, [&](const std::string& discPath) {
            checkpoint();
            return digests.DigestOf(disc, discPath);
        });
    // Written once the state is complete. A file added to or changed in the tree after this would
    // no longer agree with the seal.
    WriteFileReplacing(root / std::string(verify::kControlFileName),
                       verify::EncodeControlFile(*state));
    bar.Update(1);
    bar.End();
    summary.sealedEntries = state->Size();
}

// The image of the tree, checked; it lies in the returned folder as "disc.iso".
std::unique_ptr<TemporarySibling> MakeAndCheckImage(const fs::path& tree,
                                                    const BuildOptions& options, ProgressBar& bar) {
    // Returned to the caller because disc.iso lies in this folder until BuildDisc renames it to
    // its final place.
    auto imageFolder = std::make_unique<TemporarySibling>(*options.image, "part");
    const fs::path log = imageFolder->Path() / "xorriso.log";
    const fs::path written = imageFolder->Path() / "disc.iso";
    bar.Begin("writing the image", 1);
    WriteIsoImage(tree, written, options.volumeLabel, log);
    bar.Update(1);
    bar.End();
    {
        // The image is judged by what can be read back out of it: the tree is extracted again and
        // goes through the same verification as the disc itself.
        TemporarySibling extracted(options.out, "image-check");
        const fs::path extractedTree = extracted.Path() / "disc";
        ExtractIsoImage(written, extractedTree, log);
        VerifyTree(extractedTree, bar, "image");
    }
    return imageFolder;
}

// Puts the finished tree in place of OUT, an existing OUT (with --replace) removed after.
void MoveIntoPlace(TemporarySibling& staging, const BuildOptions& options) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(options.out, error))) {
        // The old disc is set aside rather than deleted, so that it can come back if the new one
        // cannot be moved in. Renaming a folder onto an existing one works only while that one is
        // empty.
        TemporarySibling old(options.out, "old");
        fs::rename(options.out, old.Path());  // onto the empty folder
        try {
            fs::rename(staging.Path(), options.out);
        } catch (...) {
            // The error-code form keeps a second failure from replacing the exception being
            // handled. Release follows in either case, so that the former disc is not removed
            // along with `old`, even if it could not be moved back.
            fs::rename(old.Path(), options.out, error);
            old.Release();
            throw;
        }
    } else {
        fs::rename(staging.Path(), options.out);
    }
    staging.Release();
}

}  // namespace

// How the content folder's tree goes onto the disc.
TreeRules CopyRules(const BuildOptions& options) {
    TreeRules rules;
    // Folded, so that these names are meant in any mix of upper and lower case.
    rules.excludedTopLevel = {platform::FoldCase(kRevelationPdfFolder),
                              platform::FoldCase(kStopWordListName),
                              platform::FoldCase(kUntranslatedListName)};
    // Grouped by the folder the names lie in. The archive stands under kContentFolder, and that
    // folder itself is among the top-level names because PackArchive creates it when the copy has
    // not.
    rules.writtenByBuild = {
        {"",
         {platform::disc::kWordIndex, platform::disc::kTitleIndex, platform::disc::kStopWords,
          platform::disc::kUntranslatedWords, std::string(verify::kControlFileName),
          platform::disc::kContentFolder}},
        {platform::disc::kContentFolder, {platform::disc::kArchiveName}},
    };
    // Set only when an image is wanted, so a plain disc folder is not held to these rules.
    rules.joliet = options.image.has_value();
    return rules;
}

BuildSummary BuildDisc(const BuildOptions& options, ProgressBar& bar) {
    // Faults of the content, the options and the tree are gathered in one list and refused
    // together, so that they can be mended in one go.
    std::vector<std::string> problems;
    const ContentFolder content = ReadContentFolder(options.source, problems);
    for (std::string& problem : CheckOptions(options, content)) {
        problems.push_back(std::move(problem));
    }
    // Every entry the disc cannot hold soundly, before anything is written.
    const TreeRules rules = CopyRules(options);
    TreeSurvey survey = SurveyTree(options.source, rules);
    for (std::string& problem : survey.problems) {
        problems.push_back(std::move(problem));
    }
    if (!problems.empty()) {
        throw BuildRefused(std::move(problems));
    }
    // Everything the program's folder needs is found before anything is written.
    std::optional<ProgramFolder> programFolder;
    if (!options.program.empty()) {
        // Planning stops at its first failure, which is turned into a refusal like the others,
        // with the failure's text as its single problem.
        try {
            programFolder = PlanProgramFolder(options.program);
        } catch (const std::runtime_error& failure) {
            throw BuildRefused({failure.what()});
        }
    }
    std::optional<WindowsFolder> windowsFolder;
    if (!options.windowsProgram.empty()) {
        try {
            windowsFolder = PlanWindowsFolder(options.windowsProgram);
        } catch (const std::runtime_error& failure) {
            throw BuildRefused({failure.what()});
        }
    }

    const verify::CryptModuleScope crypt;  // digests, the seal and the verifications
    BuildSummary summary;
    DigestCache digests;
    TemporarySibling staging(options.out, "build");
    const fs::path& root = staging.Path();
    {
        // The pages are read from the content folder and not from the copy, which is why indexing
        // can start before anything has been copied. If a step in this block throws, the job's
        // destructor cancels the thread and waits for it.
        IndexJob index(content.pages);
        bar.Begin("copying", survey.count.bytes);
        int64_t copied = 0;
        // The callback gets the bytes copied since its last call, and `copied` adds them up: 4096
        // and then 1000 move the bar to 4096 and 5096.
        CopyTree(options.source, root, rules, [&](int64_t bytes) {
            options.checkpoint();
            bar.Update(copied += bytes);
        });
        bar.End();
        PackArchive(root, content, bar, options.checkpoint, summary);
        digests.Fill(root, bar, options.checkpoint);

        bar.Begin("indexing", static_cast<int64_t>(content.pages.size()));
        // Polling instead of going straight to Result, whose join would block without any call of
        // the checkpoint; this way a stop is noticed within about 50 ms.
        while (!index.Finished()) {
            options.checkpoint();
            bar.Update(static_cast<int64_t>(index.PagesDone()));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        bar.Update(static_cast<int64_t>(content.pages.size()));
        bar.End();
        // If the index failed, Result throws here, before any of the search data is written.
        WriteSearchData(root, index.Result(), content, options, summary);
    }
    if (windowsFolder) {
        summary.windowsFilesWithSymbols = WriteWindowsFolder(root, *windowsFolder);
        summary.windowsProgram = std::string(kWindowsFolderName) + "/" + windowsFolder->programName;
        // Counted from what now lies in the folder, not from the plan.
        for (const auto& entry : fs::recursive_directory_iterator(root / kWindowsFolderName)) {
            if (entry.is_regular_file()) {
                ++summary.windowsFolderFiles;
                summary.windowsFolderBytes += entry.file_size();
            }
        }
    }
    // Has to follow the Windows folder, which sets `summary.windowsProgram` for use here.
    if (programFolder || windowsFolder) {
        WriteAutorunInf(root, AutorunInf(WindowsPath(summary.windowsProgram), options.volumeLabel));
        summary.autorunInf = true;
    }
    if (programFolder) {
        summary.placed = PlaceProgram(root, *programFolder);
        summary.programFolderFiles = programFolder->files.size() + 1;  // and the notices
        summary.programCompanions = !programFolder->companionList.empty();
        for (const auto& entry : fs::recursive_directory_iterator(root / kProgramFolderName)) {
            if (entry.is_regular_file()) {
                summary.programFolderBytes += entry.file_size();
            }
        }
    }
    // This folder itself becomes OUT by a rename, so its mode is the disc's: 0755, which all may
    // read and enter and only the owner may write.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);

    std::unique_ptr<TemporarySibling> image;
    // From here on the tree is only read: it is verified against its seal, then the image is made
    // from that same sealed tree.
    Seal(root, digests, bar, options.checkpoint, summary);
    VerifyTree(root, bar, "disc");
    summary.valid = true;
    options.checkpoint();
    if (options.image) {
        image = MakeAndCheckImage(root, options, bar);
        summary.imageValid = true;
        options.checkpoint();
    }
    // No checkpoint comes after this point, so a stop cannot fall between placing the disc and
    // placing the image. If the image's rename fails, the new disc stays in place.
    MoveIntoPlace(staging, options);
    if (image) {
        fs::rename(image->Path() / "disc.iso", *options.image);
    }
    return summary;
}

}  // namespace disctool
