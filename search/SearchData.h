#pragma once

#include <memory>
#include <optional>

#include "search/StopWordSet.h"
#include "search/ThemeTable.h"
#include "search/WideStringMap.h"

namespace platform {
class DiagnosticChannel;
class DiscFileSystem;
}  // namespace platform

namespace search {

class FoldedSearchData;

// The full-text index of rv.od: index word -> revelation list.
using WordIndex = WideStringMap;
// The titles of rvt.od: revelation number -> title.
using TitleIndex = WideStringMap;

// Told when rv.od, rvt.od or rvs.od cannot be loaded. The program shows txtLoadError in the
// system message box and then ends; disctool exits with its load-failure code.
class LoadFailureHandler {
public:
    virtual ~LoadFailureHandler();
    virtual void ReportLoadError() = 0;
};

// The search data of one disc, each part loaded on first use and kept until this object goes.
// The files are found through the disc's file system: rv.od, rvt.od and rvs.od at the root,
// the theme table at Lumora\HTML\themen.tab. Used by one thread.
class SearchData {
public:
    SearchData(const platform::DiscFileSystem& disc, platform::DiagnosticChannel& channel,
               LoadFailureHandler& loadFailure);
    ~SearchData();
    SearchData(const SearchData&) = delete;
    SearchData& operator=(const SearchData&) = delete;

    // Each of these three loads its file on the first call and returns the same container
    // afterwards. When the file cannot be read, is damaged, or holds another kind of object
    // or element, the load-failure handler is told and nullptr is returned; the next call tries
    // again. Loading the stop words sends each of them to the diagnostic channel.
    const WordIndex* GetWordIndex();
    const TitleIndex* GetTitleIndex();
    const StopWordSet* GetStopWordSet();

    // The theme table, read on the first call. The table is created empty before the file is
    // read and stays, with the lines read so far, when reading fails; the failure is thrown
    // (platform::Error) to this first caller only, every later call returns the table.
    const ThemeTable& GetThemeTable();

    // What the search with diacritics folded makes of these data, made on the first call (the
    // first search that needs it) and kept.
    FoldedSearchData& Folded();

    platform::DiagnosticChannel& Channel() const { return channel_; }

private:
    template <class T, class Read>
    const T* Load(std::optional<T>& slot, const char* fileName, Read read);

    const platform::DiscFileSystem& disc_;
    platform::DiagnosticChannel& channel_;
    LoadFailureHandler& loadFailure_;
    std::optional<WordIndex> wordIndex_;
    std::optional<TitleIndex> titleIndex_;
    std::optional<StopWordSet> stopWords_;
    std::unique_ptr<ThemeTable> themeTable_;
    std::unique_ptr<FoldedSearchData> folded_;
};

}  // namespace search
