#include "tools/disctool/building/WordList.h"

#include "platform/Utf8LineReader.h"
#include "search/QueryWords.h"
#include "texts/Trim.h"

namespace disctool {

std::unique_ptr<persist::DSet> ReadWordList(const std::filesystem::path& list) {
    auto words = std::make_unique<persist::DSet>();
    platform::Utf8LineReader reader(list);
    std::u16string line;
    bool firstLine = true;
    while (reader.ReadLine(line)) {
        std::u16string_view word = line;
        // An editor's byte-order mark is not part of the first word.
        if (firstLine && !word.empty() && word.front() == u'\uFEFF') {
            word.remove_prefix(1);
        }
        firstLine = false;
        // Query words never hold blanks, so blanks around a listed word are not part of it.
        word = texts::TrimBlanks(word);
        if (!word.empty()) {
            words->Add(persist::Atom::WideString(search::UpperCase(word)));
        }
    }
    return words;
}

}  // namespace disctool
