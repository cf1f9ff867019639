/*
 * Gathers words and titles page by page and turns them into persistent maps and sets on request.
 * Pages are known internally by their position in order of adding, and the postings hold these
 * positions instead of the number strings. The building methods are const and cover the pages
 * added so far.
 */
#include "tools/disctool/building/SearchDataBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "tools/disctool/building/IndexWords.h"

namespace disctool {

PageWords SearchDataBuilder::WordsOfPage(const PageText& page) {
    PageWords result;
    ForEachIndexWord(page.text,
                     [&](std::u16string&& word) { result.words.push_back(std::move(word)); });
    // unique removes only neighbouring duplicates, so the words have to be sorted first.
    std::sort(result.words.begin(), result.words.end());
    result.words.erase(std::unique(result.words.begin(), result.words.end()), result.words.end());
    result.title = page.title;
    return result;
}

void SearchDataBuilder::AddPage(const std::string& number, const PageText& page) {
    AddPageWords(number, WordsOfPage(page));
}

void SearchDataBuilder::AddPageWords(const std::string& number, PageWords&& page) {
    std::u16string wideNumber(number.begin(), number.end());  // ASCII
    // Refuses a repeated number as well as a smaller one. The ascending order of the postings and
    // of the lists in WordIndex rests on this check.
    if (!numbers_.empty() && !(numbers_.back() < wideNumber)) {
        throw std::logic_error("pages must be added in ascending order of their numbers");
    }
    const auto position = static_cast<uint32_t>(numbers_.size());
    numbers_.push_back(wideNumber);
    for (std::u16string& word : page.words) {
        std::vector<uint32_t>& pages = postings_[std::move(word)];
        // Guards against a word given twice for one page. Looking at the last position is enough,
        // since positions only grow.
        if (pages.empty() || pages.back() != position) {
            pages.push_back(position);
        }
    }
    if (page.title) {
        titles_[std::move(wideNumber)] = std::move(*page.title);
    }
}

std::unique_ptr<persist::DMap> SearchDataBuilder::WordIndex() const {
    // The hash map has no useful order, so pointers to its entries are sorted instead, which
    // avoids copying the words and lists. They stay valid because nothing is added meanwhile.
    std::vector<const std::pair<const std::u16string, std::vector<uint32_t>>*> entries;
    entries.reserve(postings_.size());
    for (const auto& entry : postings_) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    auto index = std::make_unique<persist::DMap>();
    for (const auto* entry : entries) {
        std::u16string list;
        for (uint32_t position : entry->second) {
            if (!list.empty()) {
                list += u' ';
            }
            // With pages 0001, 0002 and 0003a, a word at positions 0 and 2 gets the list "0001
            // 0003a".
            list += numbers_[position];
        }
        index->Put(persist::Atom::WideString(entry->first), persist::Atom::WideString(list));
    }
    return index;
}

std::unique_ptr<persist::DMap> SearchDataBuilder::TitleIndex() const {
    auto index = std::make_unique<persist::DMap>();
    for (const auto& [number, title] : titles_) {
        index->Put(persist::Atom::WideString(number), persist::Atom::WideString(title));
    }
    return index;
}

std::unique_ptr<persist::DSet> SearchDataBuilder::WordsOnMoreThan(double share) const {
    auto words = std::make_unique<persist::DSet>();
    // The comparison is strict: with 4 pages and a share of 0.5 the limit is 2, so a word on 2
    // pages stays out and one on 3 is included. A share of 1 gives an empty set.
    const double limit = share * static_cast<double>(numbers_.size());
    for (const auto& [word, pages] : postings_) {
        if (static_cast<double>(pages.size()) > limit) {
            words->Add(persist::Atom::WideString(word));
        }
    }
    return words;
}

}  // namespace disctool
