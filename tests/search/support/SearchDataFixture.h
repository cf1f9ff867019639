// The search data over a search disc of the test's own, with the sink of their diagnostics and
// the count of their load failures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/SearchData.h"
#include "support/SearchTestSupport.h"

namespace tests {

class SearchDataFixture : public ::testing::Test {
protected:
    SearchDataFixture(const WidePairs& index, const WidePairs& titles,
                      const std::vector<std::u16string>& stopWords)
        : disc_(SearchDisc(index, titles, stopWords)),
          fileSystem_(disc_.Root()),
          channel_(sink_),
          data_(fileSystem_, channel_, handler_) {}

    DiscBuilder disc_;
    platform::DiscFileSystem fileSystem_;
    std::shared_ptr<platform::MemorySink> sink_ = std::make_shared<platform::MemorySink>();
    platform::DiagnosticChannel channel_;
    CountingHandler handler_;
    search::SearchData data_;
};

}  // namespace tests
