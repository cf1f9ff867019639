// The folding of diacritics on arbitrary UTF-16 text (two bytes a code unit, lone surrogates
// included): the folder's kept folds agree with fresh ones, a needle's span in the text folds to
// a text that holds it, and the folded scan of index words agrees with folding each word. The
// input is the text, a zero unit, then the needle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "search/DiacriticFolding.h"
#include "search/FoldedWordIndex.h"
#include "search/WideStringMap.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const size_t zero = units.find(u'\0');
    const std::u16string text = units.substr(0, zero);
    const std::u16string needleText = zero == std::u16string::npos ? u"" : units.substr(zero + 1);

    search::DiacriticFolder folder;
    for (const search::DjFolding dj : {search::DjFolding::AsD, search::DjFolding::AsDj}) {
        const std::u8string folded = folder.Fold(text, dj);
        Check(folder.Fold(text, dj) == folded);  // from the kept folds
        search::DiacriticFolder fresh;
        std::u8string pieces;
        for (size_t at = 0; at < text.size(); ++at) {
            // A surrogate pair folds as one character.
            const bool pair = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF &&
                              text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
            fresh.Append(std::u16string_view(text).substr(at, pair ? 2 : 1), dj, pieces);
            at += pair ? 1 : 0;
        }
        Check(pieces == folded);

        const std::u8string needle = folder.Fold(needleText, dj);
        const std::u16string_view span = folder.SpanOf(text, needle, dj);
        if (!needle.empty() && folded.find(needle) != std::u8string::npos) {
            Check(!span.empty() && span.data() >= text.data() &&
                  span.data() + span.size() <= text.data() + text.size());
            Check(folder.Fold(span, dj).find(needle) != std::u8string::npos);
        } else {
            Check(span.empty());
        }
    }

    // The text's blank-separated words as index words.
    persist::RegisterContainerClasses();
    persist::DMap map;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(u' ', start), text.size());
        map.Put(persist::Atom::WideString(text.substr(start, end - start)),
                persist::Atom::WideString(u"0001"));
        start = end + 1;
    }
    const search::WideStringMap index = search::WideStringMap::FromMap(map);
    const search::FoldedWordIndex folded(index, folder);
    const std::u8string asD = folder.Fold(needleText, search::DjFolding::AsD);
    const std::u8string asDj = folder.Fold(needleText, search::DjFolding::AsDj);
    std::vector<size_t> expected;
    for (size_t e = 0; e < index.Size(); ++e) {
        const std::u16string_view key = index.Key(e);
        if (!search::IsPlainUpperCaseAscii(key) &&
            (folder.Fold(key, search::DjFolding::AsD).find(asD) != std::u8string::npos ||
             folder.Fold(key, search::DjFolding::AsDj).find(asDj) != std::u8string::npos)) {
            expected.push_back(e);
        }
    }
    std::vector<size_t> found;
    folded.ForEachEntryContaining(
        asD, asDj, [&found](size_t entry, search::DjFolding) { found.push_back(entry); });
    Check(found == expected);
    return 0;
}
