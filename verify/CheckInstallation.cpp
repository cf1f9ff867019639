#include "verify/CheckInstallation.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "platform/CodePage.h"
#include "platform/ThreadPriority.h"
#include "texts/UiTexts.h"
#include "verify/ControlFile.h"
#include "verify/CryptoLibraryFile.h"
#include "verify/Digest.h"
#include "verify/DiscTree.h"
#include "verify/Error.h"
#include "verify/ImportantFiles.h"
#include "verify/Stop.h"

namespace verify {
namespace {

// Diagnostic texts, 8-bit in the system code page; these are ASCII, which every code page
// writes alike.
constexpr std::string_view kControlFileMissing = "Critical Error! registry.sig not found!";
constexpr std::string_view kErrorWhileDecrypting = "Error while decrypting";
constexpr std::string_view kErrorWhileChecking = "Error while checking";
constexpr std::string_view kMissingFile = "Missing File";
constexpr std::string_view kSectionCompleteFiles = "CheckCompleteFiles";
constexpr std::string_view kSectionImportantFiles = "CheckImportantFiles";
constexpr std::string_view kSectionRandomFiles = "CheckRandomFiles";

// The file messages' German endings are written in the system code page with the path: the
// channel's viewer decodes every text from it (1250 on Croatian Windows, UTF-8 on Linux).
std::string FileMessage(std::string_view path, std::u16string_view what) {
    std::string message = "Datei ";
    message += path;
    platform::AppendInSystemCodePage(message, what);
    return message;
}
constexpr std::u16string_view kNotRecorded = u": Nicht in RecordedState enthalten!";
constexpr std::u16string_view kDeleted = u": Wurde gelöscht!";
constexpr std::u16string_view kCheckFailed = u": Überprüfung fehlgeschlagen!";

constexpr int kRandomFileCount = 50;

}  // namespace

TCheckInstallation::TCheckInstallation(platform::DiscFileSystem disc, StatusWindow& window,
                                       platform::DiagnosticChannel& channel, CheckSettings settings)
    : disc_(std::move(disc)), window_(window), channel_(channel), settings_(std::move(settings)) {
    if (!settings_.random) {
        settings_.random = MakeClockSeededRandom();
    }
}

TCheckInstallation::~TCheckInstallation() {
    RequestStop();
    Join();
}

void TCheckInstallation::Start() {
    const std::lock_guard lock(threadMutex_);
    if (started_) {
        return;
    }
    started_ = true;
    onOwnThread_ = true;
    thread_ = std::thread([this, stop = stopSource_.get_token()] {
        outcome_ = Execute(stop);
        const std::lock_guard end(endMutex_);
        ended_ = true;
        endChanged_.notify_all();
    });
}

bool TCheckInstallation::WaitForEnd(std::chrono::milliseconds limit) {
    {
        const std::lock_guard lock(threadMutex_);
        if (!started_) {
            return true;
        }
    }
    std::unique_lock lock(endMutex_);
    return endChanged_.wait_for(lock, limit, [this] { return ended_; });
}

void TCheckInstallation::RequestStop() {
    stopSource_.request_stop();
}

void TCheckInstallation::Join() {
    // A second caller waits here until the first has joined.
    const std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

VerificationOutcome TCheckInstallation::Execute(std::stop_token stop) {
    stop_ = std::move(stop);
    failed_ = false;
    try {
        return Run();
    } catch (const StopRequested&) {
        return VerificationOutcome::Stopped;
    }
}

VerificationOutcome TCheckInstallation::Run() {
    const texts::UiTexts& texts = texts::Texts();
    if (settings_.firstReadHold && !firstReadGate_.Wait(stop_, *settings_.firstReadHold)) {
        throw StopRequested();
    }
    if (!disc_.FileExists(kControlFileName)) {
        LogMessage(kControlFileMissing);
        MarkInvalid();
        HideStatusWindow();
        return VerificationOutcome::Invalid;
    }
    // Only the thread's own priority: a synchronous caller keeps its own.
    if (onOwnThread_) {
        platform::LowerCurrentThreadPriority();
    }
    // The tree walk and the important files need nothing of the control file: they are read
    // while its key is derived. Ended (stopped and waited for) when the run ends, however.
    struct EndReadAhead {
        std::unique_ptr<ReadAhead>& readAhead;
        ~EndReadAhead() { readAhead.reset(); }
    } const endReadAhead{readAhead_};
    try {
        readAhead_ = std::make_unique<ReadAhead>(disc_, stop_, onOwnThread_);
    } catch (const std::system_error&) {
        // No thread to spare: the checks read for themselves.
    }

    ShowStatus(texts.txtStatusDecrypt, 5);
    ReadRecordedState();
    ShowStatus(texts.txtStatusReadInfo, 50);
    ShowStatus(texts.txtStatusCheck, 55);

    if (recordedState_ && !RunChecks()) {
        MarkInvalid();
    }
    HideStatusWindow();
    return failed_ ? VerificationOutcome::Invalid : VerificationOutcome::Valid;
}

void TCheckInstallation::ReadRecordedState() {
    recordedState_.reset();  // unset until this run has read it
    try {
        recordedState_ = settings_.password ? ReadControlFile(disc_, *settings_.password, stop_)
                                            : ReadControlFile(disc_, stop_);
    } catch (const StopRequested&) {
        throw;
    } catch (const std::exception& error) {
        MarkInvalid();
        LogValue(kErrorWhileDecrypting, error.what());
    }
}

bool TCheckInstallation::RunChecks() {
    // An error inside a check (a file that cannot be read, an entry that is not an 8-bit string)
    // fails the disc like a failed check.
    try {
        return CheckCompleteFiles() && CheckImportantFiles() && CheckRandomFiles(kRandomFileCount);
    } catch (const StopRequested&) {
        throw;
    } catch (const std::exception& error) {
        MarkInvalid();
        LogValue(kErrorWhileChecking, error.what());
        return false;
    }
}

bool TCheckInstallation::CheckCompleteFiles() {
    EnterSection(kSectionCompleteFiles);
    discTreeListing_.clear();
    // What the walk has just found as a folder or a regular file exists: no need to ask the
    // system again for each of them (on a disc, each question may cost a read).
    std::unordered_set<std::string> found;
    for (DiscTreeEntry& entry : DiscTree()) {
        discTreeListing_.push_back(entry.ListingText());
        if (entry.isFolder || entry.isRegularFile) {
            found.insert(std::move(entry.path));
        }
    }

    if (!recordedState_) {
        throw persist::Exception("No recorded state to check against.");
    }
    for (persist::DIterator position = recordedState_->Start(); !position.AtEnd();
         position.Advance()) {
        ThrowIfStopped();
        position.SelectKey();
        const std::string& key = position.CurrentAsString();
        if (key.substr(0, 1) == ">") {
            continue;
        }
        if (found.contains(key)) {
            continue;
        }
        const platform::DiscEntryKind kind = disc_.Kind(key);
        if (kind == platform::DiscEntryKind::RegularFile ||
            kind == platform::DiscEntryKind::Folder) {
            continue;
        }
        LogValue(kMissingFile, key);
        MarkInvalid();
        return false;
    }
    LeaveSection(kSectionCompleteFiles);
    return true;
}

bool TCheckInstallation::CheckImportantFiles() {
    EnterSection(kSectionImportantFiles);
    if (!recordedState_) {
        throw persist::Exception("No recorded state to check against.");
    }
    if (!AntiTamperCheckPasses()) {
        MarkInvalid();
        return false;
    }
    // First, in the list's order, what needs no reading: each path recorded and present. The
    // digests then read the files in the order of their data on the disc, so that a drive
    // seeks least; their verdicts count in the list's order, so the outcome and its message
    // are the same as for one pass over the list.
    struct Planned {
        const std::string* path;
        std::string recorded;
        platform::DiscEntryStatus status;
        bool matches = false;
    };
    std::vector<Planned> planned;
    std::optional<std::string> failure;  // the message of the first entry that fails unread
    for (const std::string& path : ImportantFiles()) {
        ThrowIfStopped();
        const persist::DIterator entry = recordedState_->Find(persist::Atom::String(path));
        if (entry.AtEnd()) {
            failure = FileMessage(path, kNotRecorded);
            break;
        }
        const platform::DiscEntryStatus status = disc_.Status(path);
        if (status.kind != platform::DiscEntryKind::RegularFile) {
            failure = FileMessage(path, kDeleted);
            break;
        }
        planned.push_back({&path, entry.Value().AsString(), status});
    }
    std::vector<Planned*> byLayout;
    for (Planned& file : planned) {
        byLayout.push_back(&file);
    }
    std::stable_sort(byLayout.begin(), byLayout.end(), [](const Planned* a, const Planned* b) {
        return platform::StoredBefore(a->status, b->status);
    });
    for (Planned* file : byLayout) {
        ThrowIfStopped();
        file->matches = ImportantFileDigest(*file->path) == file->recorded;
    }
    for (const Planned& file : planned) {
        if (!file.matches) {
            failure = FileMessage(*file.path, kCheckFailed);
            break;
        }
    }
    if (failure) {
        LogMessage(*failure);
        MarkInvalid();
        return false;
    }
    LeaveSection(kSectionImportantFiles);
    return true;
}

bool TCheckInstallation::AntiTamperCheckPasses() {
    // The crypto library that this program has loaded, when it lies on the disc (the disc's
    // program folders): it must be the one the disc was sealed with.
    const std::filesystem::path loaded =
        settings_.loadedCryptoLibrary ? *settings_.loadedCryptoLibrary : LoadedCryptoLibraryFile();
    if (const auto onDisc = loaded.empty() ? std::nullopt : disc_.DiscPathOf(loaded)) {
        return RecordedAndUnchanged(*onDisc);
    }
    // A program that runs from elsewhere (an installed package) checks the copy in the disc
    // root, which a program started there would load in place of the system's. A disc without
    // one passes.
    const std::string name = CryptoLibraryFileName();
    const auto native = disc_.Resolve(name);
    if (!native || native->filename() != name || !disc_.FileExists(name)) {
        return true;
    }
    return RecordedAndUnchanged(name);
}

bool TCheckInstallation::RecordedAndUnchanged(const std::string& path) {
    const persist::DIterator entry = recordedState_->Find(persist::Atom::String(path));
    if (entry.AtEnd()) {
        LogMessage(FileMessage(path, kNotRecorded));
        return false;
    }
    if (LumoraCrypt::DigestOfPath(disc_, path, stop_) != entry.Value().AsString()) {
        LogMessage(FileMessage(path, kCheckFailed));
        return false;
    }
    return true;
}

bool TCheckInstallation::CheckRandomFiles(int count) {
    EnterSection(kSectionRandomFiles);
    if (!recordedState_) {
        throw persist::Exception("No recorded state to check against.");
    }
    const auto entries = static_cast<int64_t>(recordedState_->Size());
    if (entries == 0 && count > 0) {
        throw persist::Exception("The recorded state has no entry to draw.");
    }

    // The entries by position, taken in one pass: a walk of the map to each drawn position
    // would cost the more the larger the disc.
    std::vector<persist::DIterator> positions;
    positions.reserve(static_cast<size_t>(entries));
    for (persist::DIterator at = recordedState_->Start(); !at.AtEnd(); at.Advance()) {
        positions.push_back(at);
    }

    int passed = 0;
    while (passed < count) {
        ThrowIfStopped();
        // r from 0 to c inclusive, entry max(r - 1, 0): the first entry has twice the weight.
        const int64_t r = settings_.random->UniformInclusive(entries);
        const auto index = static_cast<size_t>(std::max<int64_t>(r - 1, 0));
        persist::DIterator entry = recordedState_->Start();
        if (index < positions.size()) {
            entry = positions[index];
        } else {
            entry.Advance(static_cast<int>(index));  // past the end: reading it throws
        }
        entry.SelectKey();
        const std::string& key = entry.CurrentAsString();
        if (disc_.FolderExists(key)) {
            continue;  // drawn again, not counted
        }
        if (LumoraCrypt::DigestOfPath(disc_, key, stop_) != entry.Value().AsString()) {
            LogMessage(FileMessage(key, kCheckFailed));
            LeaveSection(kSectionRandomFiles);
            MarkInvalid();
            return false;
        }
        ++passed;
        ++progress_;
        ShowStatus();
    }
    LeaveSection(kSectionRandomFiles);
    return true;
}

void TCheckInstallation::MarkInvalid() {
    failed_ = true;
    settings_.invalidFlag.store(true);
}

void TCheckInstallation::ShowStatus(const std::u16string& text, int32_t progress) {
    statusText_ = text;
    progress_ = progress;
    ShowStatus();
}

void TCheckInstallation::ShowStatus() {
    ThrowIfStopped();
    window_.ShowStatus(statusText_, progress_);
}

void TCheckInstallation::HideStatusWindow() {
    ThrowIfStopped();
    window_.HideStatusWindow();
}

void TCheckInstallation::LogMessage(std::string_view text) {
    ThrowIfStopped();
    channel_.LogMessage(text);
}

void TCheckInstallation::LogValue(std::string_view text, std::string_view value) {
    ThrowIfStopped();
    channel_.LogValue(text, value);
}

void TCheckInstallation::EnterSection(std::string_view text) {
    ThrowIfStopped();
    channel_.EnterSection(text);
}

void TCheckInstallation::LeaveSection(std::string_view text) {
    ThrowIfStopped();
    channel_.LeaveSection(text);
}

void TCheckInstallation::ThrowIfStopped() const {
    ThrowIfStopRequested(stop_);
}

std::vector<DiscTreeEntry> TCheckInstallation::DiscTree() {
    if (readAhead_) {
        if (auto entries = readAhead_->TakeWalk()) {
            return std::move(*entries);
        }
    }
    return WalkDiscTree(disc_, stop_);
}

std::string TCheckInstallation::ImportantFileDigest(const std::string& path) {
    if (readAhead_) {
        if (auto digest = readAhead_->Digest(path)) {
            return std::move(*digest);
        }
    }
    return LumoraCrypt::DigestOfPath(disc_, path, stop_);
}

VerificationOutcome VerifyDisc(const std::filesystem::path& root, StatusWindow& window,
                               platform::DiagnosticChannel& channel, CheckSettings settings) {
    TCheckInstallation check(platform::DiscFileSystem(root), window, channel, std::move(settings));
    return check.Execute();
}

}  // namespace verify
