// disctool index DIR: the word index rv.od and the title index rvt.od from the revelation
// pages of the disc whose root is DIR.
#include <filesystem>
#include <iostream>

#include "platform/DiscLayout.h"
#include "tools/disctool/Command.h"
#include "tools/disctool/DiscFolder.h"
#include "tools/disctool/ParallelPages.h"
#include "tools/disctool/ReplaceFile.h"
#include "tools/disctool/RevelationPages.h"
#include "tools/disctool/SearchDataBuilder.h"

namespace disctool {

int RunIndex(const Arguments& args) {
    if (args.size() != 1) {
        throw UsageError("expects one DIR");
    }
    const std::filesystem::path root = RequireFolder(args[0]);
    SearchDataBuilder builder;
    ReadPagesInOrder(FindRevelationPages(root), [&](const RevelationPage& page, PageWords&& words) {
        builder.AddPageWords(page.number, std::move(words));
    });
    WriteObjectReplacing(root / platform::disc::kWordIndex, builder.WordIndex().get());
    WriteObjectReplacing(root / platform::disc::kTitleIndex, builder.TitleIndex().get());
    std::cout << builder.PageCount() << " pages, " << builder.WordCount() << " index words, "
              << builder.TitleCount() << " titles\n";
    return kExitOk;
}

}  // namespace disctool
