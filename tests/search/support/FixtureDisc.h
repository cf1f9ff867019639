#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/TestFiles.h"
#include "search/SearchData.h"

namespace search::testing {

// Counts the load failures the search data report.
class CountingHandler : public LoadFailureHandler {
public:
    void ReportLoadError() override { ++reports; }
    int reports = 0;
};

using WidePairs = std::vector<std::pair<std::u16string, std::u16string>>;

// The bytes of an object stream holding one map-like container of class className with the
// given wide-string pairs, in exactly the given order (repeats and disorder kept), as a writer
// of that layout would put them.
std::string MapStreamBytes(const std::string& className, const WidePairs& pairs);

using testsupport::TempFolder;
using testsupport::WriteFile;

// Writes a DMap of the pairs with persist's writer (so in key order, last value of a key kept).
void WriteWideMap(const std::filesystem::path& file, const WidePairs& pairs);
// Writes a DSet of the words with persist's writer.
void WriteWideSet(const std::filesystem::path& file, const std::vector<std::u16string>& words);

// A small disc: rv.od, rvt.od, rvs.od at the root of a temporary folder and, when given, the
// theme table at Lumora/HTML/themen.tab.
struct FixtureDisc {
    FixtureDisc(const WidePairs& index, const WidePairs& titles,
                const std::vector<std::u16string>& stopWords);
    std::filesystem::path Root() const { return folder.Path(); }
    void WriteThemeFile(const std::string& utf8Bytes) const;

    TempFolder folder;
};

}  // namespace search::testing
