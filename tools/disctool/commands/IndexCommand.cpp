// disctool index DIR: the word index rv.od and the title index rvt.od from the revelation
// pages of the disc whose root is DIR.
#include <filesystem>
#include <iostream>

#include "platform/DiscLayout.h"
#include "tools/disctool/building/ParallelPages.h"
#include "tools/disctool/building/RevelationPages.h"
#include "tools/disctool/building/SearchDataBuilder.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/DiscFolder.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {

namespace {

// Failures to read or write are not caught here: they leave as exceptions, and kExitOk is the only
// value returned.
int RunIndex(const Arguments& args) {
    if (args.size() != 1) {
        throw UsageError("expects one DIR");
    }
    const std::filesystem::path root = RequireFolder(args[0]);
    SearchDataBuilder builder;
    // The words of each page are moved into the builder, so the callback must not use them
    // afterwards. Both indexes grow in this one pass over the pages.
    ReadPagesInOrder(FindRevelationPages(root), [&](const RevelationPage& page, PageWords&& words) {
        builder.AddPageWords(page.number, std::move(words));
    });
    // Writing starts only after the last page has been read, so a page that cannot be read leaves
    // both existing index files as they were. The two files are then written one after the other,
    // not as a unit.
    WriteObjectReplacing(root / platform::disc::kWordIndex, builder.WordIndex().get());
    WriteObjectReplacing(root / platform::disc::kTitleIndex, builder.TitleIndex().get());
    std::cout << builder.PageCount() << " pages, " << builder.WordCount() << " index words, "
              << builder.TitleCount() << " titles\n";
    return kExitOk;
}

}  // namespace

// The static is built on the first call and lives until the program ends, which is why Commands()
// can keep its address.
const Command& IndexCommand() {
    static const Command command{
        "index",
        "index DIR",
        "build the word and title indexes rv.od and rvt.od",
        "Reads the revelation pages of the disc whose root is DIR (Lumora/HTML/*/NUMBER.html) "
        "and writes the full-text index DIR/rv.od and the titles DIR/rvt.od. Prints the number "
        "of pages, index words and titles.",
        {},
        {{"0", "both files are written"}, {"1", "a page cannot be read, or writing failed"}},
        RunIndex};
    return command;
}

}  // namespace disctool
