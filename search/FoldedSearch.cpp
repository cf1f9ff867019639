/*
 * Searches the word index or the theme titles with diacritics folded on both sides, and collects
 * the spellings that matched. FoldWords prepares the query words; FindFoldedRevelations and
 * FindFoldedThemes then gather the hits of each word and intersect them, so a result must match
 * every word. FoldedSearchData builds the folded stop words, keys and titles on first use and
 * shares them between searches. SearchedText turns the collected spellings into the text shown to
 * the user.
 */
#include "search/FoldedSearch.h"

#include <algorithm>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "search/ListTokenizers.h"
#include "search/QueryWords.h"

namespace search {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t CodePoints(std::u8string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(),
                                             [](char8_t byte) { return (byte & 0xC0) != 0x80; }));
}

bool IsAscii(std::u8string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), [](char8_t byte) { return byte < 0x80; });
}

// The plain upper-case ASCII form of a folded ASCII needle: what such a key holds where its
// fold holds the needle.
std::u16string UpperCaseAscii(std::u8string_view ascii) {
    std::u16string upper;
    upper.reserve(ascii.size());
    for (const char8_t byte : ascii) {
        upper.push_back(static_cast<char16_t>(byte >= u8'a' && byte <= u8'z' ? byte - 0x20 : byte));
    }
    return upper;
}

// The prefix is copied byte for byte; only text is converted to the system code page.
std::string ChannelText(std::u8string_view utf8Prefix, std::u16string_view text) {
    std::string message(utf8Prefix.begin(), utf8Prefix.end());
    platform::AppendInSystemCodePage(message, text);
    return message;
}

void AddNumbers(RevelationSet& hits, std::u16string_view list) {
    ForEachRevelationNumber(list, [&hits](std::u16string_view number) { hits.Insert(number); });
}

// The hits of one folded word among the keys of the index.
class WordHits {
public:
    // Keeps references only, so all three arguments must outlive the object.
    WordHits(FoldedSearchData& folded, const WideStringMap& index,
             platform::DiagnosticChannel& channel)
        : folded_(folded), index_(index), channel_(channel) {}

    // Keys that hold needle as they stand (plain upper-case keys among them).
    void AddKeysHolding(std::u16string_view needle) {
        index_.Keys().ForEachKeyContaining(needle, [&](size_t entry) {
            Add(entry);
            // The matched part of the key is the needle itself, so no span has to be looked up.
            // Inserting it here, not before the scan, keeps a needle without matches out of the
            // spellings.
            spellings.insert(LowerCase(needle));
        });
    }

    // The other keys, by their folds.
    void AddFoldedKeysHolding(const FoldedWord& word) {
        folded_.WordIndexOf(index_).ForEachEntryContaining(
            word.asD, word.asDj, [&](size_t entry, DjFolding dj) {
                Add(entry);
                // dj says which fold matched, and SpanOf must be given the needle folded the same
                // way, or it may find nothing. The span is taken from the original key, so the
                // spelling keeps its diacritics: "svijeca" found in "SVIJEĆA" gives "svijeća".
                spellings.insert(LowerCase(folded_.Folder().SpanOf(
                    index_.Key(entry), dj == DjFolding::AsD ? word.asD : word.asDj, dj)));
            });
    }

    RevelationSet hits;
    std::set<std::u16string> spellings;

private:
    void Add(size_t entry) {
        channel_.LogMessage(ChannelText(u8"Found Folded Search Word in Item: ", index_.Key(entry)));
        AddNumbers(hits, index_.Value(entry));
    }

    FoldedSearchData& folded_;
    const WideStringMap& index_;
    platform::DiagnosticChannel& channel_;
};

}  // namespace

// The argument counts only on the first call; later calls return the index built then, whatever
// they are given.
const FoldedWordIndex& FoldedSearchData::WordIndexOf(const WideStringMap& index) {
    if (!wordIndex_) {
        wordIndex_.emplace(index, folder_);
    }
    return *wordIndex_;
}

const std::set<std::u8string, std::less<>>& FoldedSearchData::StopWordsOf(
    const StopWordSet& stopWords) {
    if (!stopWords_) {
        stopWords_.emplace();
        for (const std::u16string& word : stopWords.Words()) {
            // Both folds go in; for a word without Đ they are equal and the set keeps one.
            stopWords_->insert(folder_.Fold(word, DjFolding::AsD));
            stopWords_->insert(folder_.Fold(word, DjFolding::AsDj));
        }
    }
    return *stopWords_;
}

// The titles keep the iteration order of the table, on which FindFoldedThemes relies. Each entry's
// title is a view into its theme, so the table must outlive this object's use.
const std::vector<FoldedTitle>& FoldedSearchData::TitlesOf(const ThemeTable& table) {
    if (!titles_) {
        titles_.emplace();
        titles_->reserve(table.size());
        for (const auto& [key, theme] : table) {
            titles_->push_back({key, theme->Title, folder_.Fold(theme->Title, DjFolding::AsD),
                                folder_.Fold(theme->Title, DjFolding::AsDj)});
        }
    }
    return *titles_;
}

std::vector<FoldedWord> FoldWords(FoldedSearchData& folded, const StopWordSet& stopWords,
                                  const std::vector<std::u16string>& words) {
    const auto& foldedStopWords = folded.StopWordsOf(stopWords);
    std::vector<FoldedWord> result;
    for (size_t w = 0; w < words.size(); ++w) {
        // w is the place in the full word list. It is stored because dropped words shift the
        // places in result, while the literal hits are still numbered by the full list.
        FoldedWord word{w, words[w], folded.Folder().Fold(words[w], DjFolding::AsD),
                        folded.Folder().Fold(words[w], DjFolding::AsDj)};
        // The fold as D is the one measured and compared, so Đ counts as one character here, not
        // two.
        if (CodePoints(word.asD) < kMinimumSearchWordLength ||
            foldedStopWords.find(word.asD) != foldedStopWords.end()) {
            continue;
        }
        result.push_back(std::move(word));
    }
    return result;
}

// For each word, unites the hits among plain upper-case keys with those among the folded keys,
// then intersects the words' sets. Without words the result is empty.
FoldedFind FindFoldedRevelations(FoldedSearchData& folded, const WideStringMap& index,
                                 const std::vector<FoldedWord>& words,
                                 const std::vector<RevelationSet>& literalHits,
                                 platform::DiagnosticChannel& channel) {
    FoldedFind found;
    for (size_t w = 0; w < words.size(); ++w) {
        const FoldedWord& word = words[w];
        channel.EnterSection(ChannelText(u8"Processing Folded Search Word ", word.word) + ".");
        WordHits hits(folded, index, channel);
        // The plain upper-case keys: those that hold the needle's upper-case form, for each
        // fold of plain ASCII. The word's own form has been searched already.
        for (const std::u8string* needle : {&word.asD, &word.asDj}) {
            // A plain key cannot hold a needle with non-ASCII characters, and equal folds need
            // only one scan.
            if (!IsAscii(*needle) || (needle == &word.asDj && word.asDj == word.asD)) {
                continue;
            }
            const std::u16string upper = UpperCaseAscii(*needle);
            // A word typed in plain ASCII, such as "DJAK", equals its own upper-case form, so its
            // literal hits are reused. "ĐAK" gives "DAK" and "DJAK", which both differ from it and
            // are scanned for. The size check sends a word without a literal set to the scan as
            // well.
            if (upper == word.word && word.position < literalHits.size()) {
                const RevelationSet& literal = literalHits[word.position];
                if (!literal.Empty()) {
                    hits.hits.UnionWith(literal);
                    hits.spellings.insert(LowerCase(upper));
                }
            } else {
                hits.AddKeysHolding(upper);
            }
        }
        hits.AddFoldedKeysHolding(word);
        channel.LeaveSection("Search Word End.");
        // The first word has to seed the result; intersecting with the initial empty set would
        // leave nothing.
        if (w == 0) {
            found.revelations = std::move(hits.hits);
        } else {
            found.revelations.IntersectWith(hits.hits);
        }
        // Added even when empty, so that spellings has one set for each folded word, in the same
        // order.
        found.spellings.push_back(std::move(hits.spellings));
    }
    return found;
}

// Tests every title against each word, preferring the fold as D. The word "djak" is not in "dak",
// the D fold of "đak", but is in its DJ fold "djak"; "dakle" holds it in neither.
FoldedFind FindFoldedThemes(FoldedSearchData& folded, const ThemeTable& table,
                            const std::vector<FoldedWord>& words,
                            platform::DiagnosticChannel& channel) {
    const std::vector<FoldedTitle>& titles = folded.TitlesOf(table);
    FoldedFind found;
    for (size_t w = 0; w < words.size(); ++w) {
        const FoldedWord& word = words[w];
        channel.EnterSection(ChannelText(u8"Processing Folded Search Word ", word.word) + ".");
        std::vector<std::string> hits;
        std::set<std::u16string> spellings;
        for (const FoldedTitle& title : titles) {
            DjFolding dj = DjFolding::AsD;
            if (title.asD.find(word.asD) == std::u8string::npos) {
                if (title.asDj.find(word.asDj) == std::u8string::npos) {
                    continue;
                }
                dj = DjFolding::AsDj;
            }
            channel.LogMessage(ChannelText(u8"Found in ", title.title));
            hits.push_back(title.key);
            spellings.insert(LowerCase(folded.Folder().SpanOf(
                title.title, dj == DjFolding::AsD ? word.asD : word.asDj, dj)));
        }
        channel.LeaveSection("Search Word End.");
        if (w == 0) {
            found.keys = std::move(hits);
        } else {
            std::vector<std::string> kept;
            // set_intersection needs both lists sorted. They are as long as the table iterates in
            // ascending key order, because hits are added in title order and an intersection keeps
            // that order.
            std::set_intersection(found.keys.begin(), found.keys.end(), hits.begin(), hits.end(),
                                  std::back_inserter(kept));
            found.keys = std::move(kept);
        }
        found.spellings.push_back(std::move(spellings));
    }
    return found;
}

std::u16string SearchedText(const std::vector<std::set<std::u16string>>& spellings) {
    std::u16string text;
    for (const std::set<std::u16string>& word : spellings) {
        if (!text.empty()) {
            text += u' ';
        }
        size_t shown = 0;
        for (const std::u16string& spelling : word) {
            if (shown > 0) {
                text += u'/';
            }
            // The slash is already written, so four spellings a, b, c, d come out as "a/b/c/…".
            if (shown == kShownSpellings) {
                text += u'…';
                break;
            }
            text += spelling;
            ++shown;
        }
    }
    return text;
}

}  // namespace search
