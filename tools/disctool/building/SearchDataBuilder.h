// Builds the word index (rv.od) and the title index (rvt.od) from revelation pages.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "persist/Containers.h"
#include "tools/disctool/building/HtmlPage.h"

namespace disctool {

// What the index takes from one page: its distinct index words and its title.
struct PageWords {
    std::vector<std::u16string> words;  // sorted, each once
    std::optional<std::u16string> title;
};

class SearchDataBuilder {
public:
    // The index words of a page; needs no builder, so pages can be read on several threads.
    static PageWords WordsOfPage(const PageText& page);

    // Pages must be added in ascending order of their numbers, each number once.
    void AddPage(const std::string& number, const PageText& page);
    void AddPageWords(const std::string& number, PageWords&& page);

    size_t PageCount() const { return numbers_.size(); }
    size_t WordCount() const { return postings_.size(); }
    size_t TitleCount() const { return titles_.size(); }

    // Index word -> the numbers of the pages that hold it, ascending, joined by one blank.
    std::unique_ptr<persist::DMap> WordIndex() const;
    // Number -> title, for the pages that have one.
    std::unique_ptr<persist::DMap> TitleIndex() const;
    // The index words found on more than `share` (0 to 1) of the pages, as a stop-word set.
    std::unique_ptr<persist::DSet> WordsOnMoreThan(double share) const;

private:
    std::vector<std::u16string> numbers_;
    // Word -> positions in numbers_, ascending, each once.
    std::unordered_map<std::u16string, std::vector<uint32_t>> postings_;
    std::map<std::u16string, std::u16string> titles_;
};

}  // namespace disctool
