// disctool stopwords LIST DIR: the stop-word set DIR/rvs.od from a UTF-8 word list, one word a
// line.
#include <filesystem>
#include <iostream>

#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/Utf8LineReader.h"
#include "search/QueryWords.h"
#include "texts/Trim.h"
#include "tools/disctool/Command.h"
#include "tools/disctool/DiscFolder.h"

namespace disctool {

int RunStopwords(const Arguments& args) {
    if (args.size() != 2) {
        throw UsageError("expects a word LIST and a DIR");
    }
    const std::filesystem::path list = RequireFile(args[0]);
    const std::filesystem::path root = RequireFolder(args[1]);
    persist::DSet words;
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
            words.Add(persist::Atom::WideString(search::UpperCase(word)));
        }
    }
    persist::WriteObjectToFile(root / "rvs.od", &words);
    std::cout << words.Size() << " stop words\n";
    return kExitOk;
}

}  // namespace disctool
