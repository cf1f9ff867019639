#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Process.h"

namespace tests {

// A desktop association for pages, PDFs and installers in a private home under `folder`, whose
// handler appends "<its working folder><TAB><its argument>" to folder/recorder.log. The
// system's own associations stay out, so xdg-open reaches this one and only this one.
class RecorderAssociation {
public:
    explicit RecorderAssociation(const std::filesystem::path& folder);

    // The environment a program needs to open its files through the association.
    const EnvironmentChanges& Environment() const { return environment_; }
    // The recorded lines, waiting (bounded, 20 s) until `count` have arrived.
    std::vector<std::string> Lines(size_t count) const;

private:
    std::filesystem::path log_;
    EnvironmentChanges environment_;
};

}  // namespace tests
