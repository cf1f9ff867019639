/*
 * Gathers the words and titles of revelation pages and turns them into the two maps of the search
 * data. AddPage takes one page at a time and notes, per word, positions in the shared list of
 * numbers. WordIndex and TitleIndex then build fresh maps from that state without changing it.
 */
#include "tools/disctool/SearchDataBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "tools/disctool/IndexWords.h"

namespace disctool {

void SearchDataBuilder::AddPage(const std::string& number, const PageText& page) {
    std::u16string wideNumber(number.begin(), number.end());  // ASCII
    // The comparison is by text, so "10" must come before "9". A repeated number throws too,
    // before anything is changed.
    if (!numbers_.empty() && !(numbers_.back() < wideNumber)) {
        throw std::logic_error("pages must be added in ascending order of their numbers");
    }
    const auto position = static_cast<uint32_t>(numbers_.size());
    numbers_.push_back(wideNumber);
    ForEachIndexWord(page.text, [&](std::u16string&& word) {
        std::vector<uint32_t>& pages = postings_[std::move(word)];
        // Positions only grow, so a look at the last one is enough to enter a word repeated on one
        // page once.
        if (pages.empty() || pages.back() != position) {
            pages.push_back(position);
        }
    });
    if (page.title) {
        titles_[std::move(wideNumber)] = *page.title;
    }
}

std::unique_ptr<persist::DMap> SearchDataBuilder::WordIndex() const {
    std::vector<const std::pair<const std::u16string, std::vector<uint32_t>>*> entries;
    entries.reserve(postings_.size());
    for (const auto& entry : postings_) {
        entries.push_back(&entry);
    }
    // An unordered_map has no fixed order; sorting fills the map in ascending order of the words.
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    auto index = std::make_unique<persist::DMap>();
    for (const auto* entry : entries) {
        std::u16string list;
        for (uint32_t position : entry->second) {
            if (!list.empty()) {
                list += u' ';
            }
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

}  // namespace disctool
