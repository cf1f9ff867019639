// What the search tests share beside the disc builder.
#pragma once

#include <string>
#include <vector>

#include "common/DiscBuilder.h"
#include "search/SearchData.h"

namespace tests {

// Counts the load failures the search data report.
class CountingHandler : public search::LoadFailureHandler {
public:
    void ReportLoadError() override { ++reports; }
    int reports = 0;
};

// A disc holding only the search data (rv.od, rvt.od, rvs.od).
inline DiscBuilder SearchDisc(const WidePairs& index, const WidePairs& titles,
                              const std::vector<std::u16string>& stopWords) {
    DiscBuilder disc;
    disc.SearchData(index, titles, stopWords);
    return disc;
}

}  // namespace tests
