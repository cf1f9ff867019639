/*
 * Computes a full-text search in the plainest way, as a reference result. For each word it walks
 * the whole index, gathers the numbers of the keys containing that word, and narrows the running
 * result to the numbers common to all words so far. No words give an empty set.
 */
#include "LiteralSearch.h"

#include <algorithm>
#include <iterator>

#include "persist/Containers.h"
#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "search/ListTokenizers.h"

namespace tests {

std::set<std::u16string> LiteralFulltextSearch(const persist::DMap& index,
                                               const std::vector<std::u16string>& words,
                                               platform::DiagnosticChannel& channel) {
    std::set<std::u16string> result;
    // An empty result cannot stand for "no word yet": after a word without hits it must stay empty
    // and not be refilled by the next.
    bool first = true;
    for (const std::u16string& word : words) {
        channel.EnterSection("Processing Search Word " + platform::ToSystemCodePage(word) + ".");
        std::set<std::u16string> hits;
        for (persist::DIterator it = index.Start(); !it.AtEnd(); it.Advance()) {
            const std::u16string& key = it.Key().AsWideString();
            if (key.find(word) == std::u16string::npos) {
                continue;
            }
            channel.LogMessage("Found Search Word in Item: " + platform::ToSystemCodePage(key));
            std::u16string list = it.Value().AsWideString();
            std::u16string number;
            // NextRevelationNumber takes text off the front of the copy. It may return false while
            // using up the rest, so the loop ends on the empty list, not on that answer.
            while (!list.empty()) {
                if (search::NextRevelationNumber(list, number)) {
                    hits.insert(number);
                }
            }
        }
        channel.LeaveSection("Search Word End.");
        if (first) {
            result = std::move(hits);
            first = false;
        } else {
            std::set<std::u16string> kept;
            // Needs both ranges in the same order, which the sets provide: 0001, 0002 and 0002,
            // 0003 leave 0002.
            std::set_intersection(result.begin(), result.end(), hits.begin(), hits.end(),
                                  std::inserter(kept, kept.end()));
            result = std::move(kept);
        }
    }
    return result;
}

}  // namespace tests
