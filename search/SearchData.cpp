#include "search/SearchData.h"

#include "persist/ObjStream.h"
#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "search/FoldedSearch.h"

namespace search {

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
        // Only a regular file inside the disc: a pipe would block the first search for ever.
        slot.emplace(read(platform::OpenDiscFile(disc_, fileName)));
        return &*slot;
    } catch (...) {
        slot.reset();
    }
    loadFailure_.ReportLoadError();
    return nullptr;
}

const WordIndex* SearchData::GetWordIndex() {
    return Load(wordIndex_, platform::disc::kWordIndex,
                [](const platform::DiscFile& file) { return WideStringMap::ReadFile(file); });
}

const TitleIndex* SearchData::GetTitleIndex() {
    return Load(titleIndex_, platform::disc::kTitleIndex,
                [](const platform::DiscFile& file) { return WideStringMap::ReadFile(file); });
}

const StopWordSet* SearchData::GetStopWordSet() {
    return Load(stopWords_, platform::disc::kStopWords, [this](const platform::DiscFile& file) {
        return StopWordSet::ReadFile(file, channel_);
    });
}

const ThemeTable& SearchData::GetThemeTable() {
    if (themeTable_) {
        return *themeTable_;
    }
    themeTable_ = std::make_unique<ThemeTable>();
    ReadThemeFile(platform::OpenDiscFile(disc_, platform::disc::kThemeTable), *themeTable_);
    return *themeTable_;
}

FoldedSearchData& SearchData::Folded() {
    if (!folded_) {
        folded_ = std::make_unique<FoldedSearchData>();
    }
    return *folded_;
}

}  // namespace search
