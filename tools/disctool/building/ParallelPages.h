// Reading the revelation pages for the index on several threads: parsing a page and finding
// its words is most of the index's work and needs nothing of the other pages.
#pragma once

#include <functional>
#include <vector>

#include "tools/disctool/building/RevelationPages.h"
#include "tools/disctool/building/SearchDataBuilder.h"

namespace disctool {

// Reads and parses each page on worker threads and calls `take` on the calling thread for each
// page in the given order. A page that cannot be read raises its error here, in its turn (the
// pages before it have been taken); the workers stop.
void ReadPagesInOrder(const std::vector<RevelationPage>& pages,
                      const std::function<void(const RevelationPage&, PageWords&&)>& take);

}  // namespace disctool
