// A content folder for `disctool build`, as a publisher keeps it, in a fresh temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/DiscBuilder.h"
#include "common/TestFiles.h"

namespace tests {

// The folder holds every important file the build does not write, the eleven theme booklets,
// the pages 0001, 0002, 0002a, 1001 (0002a without a title), their PDFs and a stop-word list.
class ContentSource : public DiscBuilder {
public:
    ContentSource();

    // The pages written, in ascending order.
    const std::vector<std::string>& Numbers() const { return numbers_; }
    void AddRevelation(const std::string& number, std::string_view title, std::string_view body);

private:
    std::vector<std::string> numbers_;
};

// The important files the content folder must hold, slash-separated.
const std::vector<std::string>& ContentImportantFiles();

}  // namespace tests
