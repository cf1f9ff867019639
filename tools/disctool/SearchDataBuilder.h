// Builds the word index (rv.od) and the title index (rvt.od) from revelation pages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "persist/Containers.h"
#include "tools/disctool/HtmlPage.h"

namespace disctool {

class SearchDataBuilder {
public:
    // Pages must be added in ascending order of their numbers, each number once.
    void AddPage(const std::string& number, const PageText& page);

    size_t PageCount() const { return numbers_.size(); }
    size_t WordCount() const { return postings_.size(); }
    size_t TitleCount() const { return titles_.size(); }

    // Index word -> the numbers of the pages that hold it, ascending, joined by one blank.
    std::unique_ptr<persist::DMap> WordIndex() const;
    // Number -> title, for the pages that have one.
    std::unique_ptr<persist::DMap> TitleIndex() const;

private:
    std::vector<std::u16string> numbers_;
    // Word -> positions in numbers_, ascending, each once.
    std::unordered_map<std::u16string, std::vector<uint32_t>> postings_;
    std::map<std::u16string, std::u16string> titles_;
};

}  // namespace disctool
