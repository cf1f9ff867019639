#include "search/SearchData.h"

#include "persist/ObjStream.h"
#include "platform/DiscFileSystem.h"

namespace search {

namespace {

// The theme table's place on the disc: the content folder "Lumora", then HTML\themen.tab.
constexpr const char* kThemeFile = "Lumora\\HTML\\themen.tab";

}  // namespace

LoadFailureHandler::~LoadFailureHandler() = default;

SearchData::SearchData(const platform::DiscFileSystem& disc, platform::DiagnosticChannel& channel,
                       LoadFailureHandler& loadFailure)
    : disc_(disc), channel_(channel), loadFailure_(loadFailure) {
    // The program registers the container classes at start-up; doing it here as well (it is
    // done once) keeps a caller that forgot it from failing every load.
    persist::RegisterContainerClasses();
}

SearchData::~SearchData() = default;

template <class T, class Read>
const T* SearchData::Load(std::optional<T>& slot, const char* fileName, Read read) {
    if (slot) {
        return &*slot;
    }
    try {
        const std::optional<std::filesystem::path> file = disc_.Resolve(fileName);
        // A missing file is opened all the same, so that it fails like any unreadable one.
        slot.emplace(read(file ? *file : disc_.Root() / fileName));
        return &*slot;
    } catch (...) {
        slot.reset();
    }
    loadFailure_.ReportLoadError();
    return nullptr;
}

const WordIndex* SearchData::GetWordIndex() {
    return Load(wordIndex_, "rv.od",
                [](const std::filesystem::path& file) { return WideStringMap::ReadFile(file); });
}

const TitleIndex* SearchData::GetTitleIndex() {
    return Load(titleIndex_, "rvt.od",
                [](const std::filesystem::path& file) { return WideStringMap::ReadFile(file); });
}

const StopWordSet* SearchData::GetStopWordSet() {
    return Load(stopWords_, "rvs.od", [this](const std::filesystem::path& file) {
        return StopWordSet::ReadFile(file, channel_);
    });
}

const ThemeTable& SearchData::GetThemeTable() {
    if (themeTable_) {
        return *themeTable_;
    }
    themeTable_ = std::make_unique<ThemeTable>();
    const std::optional<std::filesystem::path> file = disc_.Resolve(kThemeFile);
    // Without a match the reader is given the plain path, so the file layer names it in its
    // error.
    ReadThemeFile(file ? *file : disc_.Root() / "Lumora" / "HTML" / "themen.tab", *themeTable_);
    return *themeTable_;
}

}  // namespace search
