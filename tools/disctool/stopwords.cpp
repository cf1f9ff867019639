// disctool stopwords LIST DIR: the stop-word set DIR/rvs.od from a UTF-8 word list, one word a
// line.
#include <filesystem>
#include <iostream>

#include "platform/DiscLayout.h"
#include "tools/disctool/Command.h"
#include "tools/disctool/DiscFolder.h"
#include "tools/disctool/ReplaceFile.h"
#include "tools/disctool/WordList.h"

namespace disctool {

int RunStopwords(const Arguments& args) {
    if (args.size() != 2) {
        throw UsageError("expects a word LIST and a DIR");
    }
    const std::filesystem::path list = RequireFile(args[0]);
    const std::filesystem::path root = RequireFolder(args[1]);
    const std::unique_ptr<persist::DSet> words = ReadWordList(list);
    WriteObjectReplacing(root / platform::disc::kStopWords, words.get());
    std::cout << words->Size() << " stop words\n";
    return kExitOk;
}

}  // namespace disctool
