/*
 * Chooses four queries from a loaded word index, for timing a search that must fall back to folded
 * diacritics. One pass over the keys keeps the usable words and counts their beginnings. Both
 * lists are then sorted, so each query is the first entry that fits and whose unaccented form
 * occurs in no key. Without a frequent or a one-page word the function throws, while the stem and
 * the word pair may come back with empty strings.
 */
#include "FoldedQueries.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/DiagnosticChannel.h"
#include "search/DiacriticFolding.h"
#include "search/FulltextSearch.h"

namespace search::bench {

namespace {

// The word typed without diacritics, as SplitQuery gives it: the fold, upper-cased; nothing when
// the fold is not plain ASCII or the word has no diacritic.
std::u16string TypedWithout(DiacriticFolder& folder, std::u16string_view word) {
    if (IsPlainUpperCaseAscii(word)) {
        return {};
    }
    std::u16string typed;
    for (const char8_t byte : folder.Fold(word, DjFolding::AsD)) {
        // In UTF-8 a byte from 0x80 up is part of a multi-byte character, so one such byte rejects
        // the whole word. The bytes that pass are one character each and can be widened singly:
        // 'a' (0x61) becomes 0x41, 'A'.
        if (byte >= 0x80) {
            return {};
        }
        typed.push_back(static_cast<char16_t>(byte >= u8'a' && byte <= u8'z' ? byte - 0x20 : byte));
    }
    return typed;
}

// A match anywhere inside a key counts, not just a whole key. The callback has no way to stop the
// walk, so it runs over all matches.
bool FoundAsTyped(const WideStringMap& index, const std::u16string& word) {
    bool found = false;
    index.Keys().ForEachKeyContaining(word, [&found](size_t) { found = true; });
    return found;
}

struct Candidate {
    std::u16string word;
    std::u16string without;
    size_t listLength;
};

}  // namespace

std::vector<FoldedQuery> FoldedQueries(const WideStringMap& index, const StopWordSet& stopWords) {
    DiacriticFolder folder;
    std::set<std::u16string> stopped;
    for (const std::u16string& word : stopWords.Words()) {
        stopped.insert(word);
        // The empty result of a word without a usable fold goes in too, but changes nothing: a key
        // with an empty form already fails the length test below.
        stopped.insert(TypedWithout(folder, word));
    }
    std::vector<Candidate> words;
    std::map<std::u16string, size_t> stems;  // five code units holding a diacritic -> keys
    for (size_t i = 0; i < index.Size(); ++i) {
        const std::u16string_view key = index.Key(i);
        const std::u16string without = TypedWithout(folder, key);
        // Comparing lengths drops empty forms and folds that turn one unit into several. Looking
        // up the folded form alone also covers a key that is itself a stop word, since its fold
        // was inserted above.
        if (key.size() < 5 || without.size() != key.size() || stopped.count(without) != 0) {
            continue;
        }
        words.push_back({std::u16string(key), without, index.Value(i).size()});
        if (!IsPlainUpperCaseAscii(key.substr(0, 5))) {
            ++stems[std::u16string(key.substr(0, 5))];
        }
    }
    // Most pages first; of one length, the longer word first.
    std::sort(words.begin(), words.end(), [](const Candidate& a, const Candidate& b) {
        return a.listLength != b.listLength ? a.listLength > b.listLength
                                            : a.word.size() > b.word.size();
    });
    // The result refers into words, which must not change from here on.
    const auto first = [&](auto&& fits) -> const Candidate& {
        for (const Candidate& candidate : words) {
            if (fits(candidate) && !FoundAsTyped(index, candidate.without)) {
                return candidate;
            }
        }
        throw std::runtime_error("the edition has no word with diacritics for a query");
    };
    const Candidate& frequent = first([](const Candidate&) { return true; });
    // One page: four code units of list, the longest such word.
    const Candidate& rare = first([](const Candidate& c) { return c.listLength == 4; });

    std::vector<std::pair<size_t, std::u16string>> byKeys;
    for (const auto& [stem, keys] : stems) {
        byKeys.emplace_back(keys, stem);
    }
    // Reverse order puts the highest key count first; equal counts go by the greater stem.
    std::sort(byKeys.rbegin(), byKeys.rend());
    FoldedQuery stem{"stem", u"", u""};
    for (const auto& [keys, word] : byKeys) {
        const std::u16string without = TypedWithout(folder, word);
        if (!without.empty() && !FoundAsTyped(index, without)) {
            stem = {"stem", word, without};
            break;
        }
    }

    // The frequent word and the next frequent one that shares a page with it.
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    FoldedQuery two{"two_words", u"", u""};
    for (const Candidate& other : words) {
        if (other.word == frequent.word || FoundAsTyped(index, other.without)) {
            continue;
        }
        if (!FindRevelations(index, {frequent.word, other.word}, channel).Empty()) {
            two = {"two_words", frequent.word + u" " + other.word,
                   frequent.without + u" " + other.without};
            break;
        }
    }
    return {{"rare", rare.word, rare.without},
            {"frequent", frequent.word, frequent.without},
            stem,
            two};
}

}  // namespace search::bench
