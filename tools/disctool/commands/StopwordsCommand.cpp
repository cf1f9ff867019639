// disctool stopwords LIST DIR: the stop-word set DIR/rvs.od from a UTF-8 word list, one word a
// line.
#include <filesystem>
#include <iostream>

#include "platform/DiscLayout.h"
#include "tools/disctool/building/WordList.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/DiscFolder.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {

namespace {

// Both paths are checked before LIST is read, and the order of the operands matters: the source
// comes first, the disc second.
int RunStopwords(const Arguments& args) {
    if (args.size() != 2) {
        throw UsageError("expects a word LIST and a DIR");
    }
    const std::filesystem::path list = RequireFile(args[0]);
    const std::filesystem::path root = RequireFolder(args[1]);
    // The list is read completely before rvs.od is touched, so a LIST that cannot be read leaves
    // the old set in place.
    const std::unique_ptr<persist::DSet> words = ReadWordList(list);
    WriteObjectReplacing(root / platform::disc::kStopWords, words.get());
    // This is the size of the set, not the number of lines in LIST.
    std::cout << words->Size() << " stop words\n";
    return kExitOk;
}

}  // namespace

// No options are declared and RunStopwords takes its arguments as they stand, without
// ParsedArguments.
const Command& StopwordsCommand() {
    static const Command command{
        "stopwords",
        "stopwords LIST DIR",
        "build the stop-word set rvs.od from a word list",
        "Writes the stop-word set DIR/rvs.od from LIST, a UTF-8 text file with one word a "
        "line. Prints the number of words.",
        {},
        {{"0", "the set is written"}, {"1", "LIST cannot be read, or writing failed"}},
        RunStopwords};
    return command;
}

}  // namespace disctool
