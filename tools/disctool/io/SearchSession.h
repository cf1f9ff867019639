// The search data of a disc opened for one disctool command, without windows: diagnostics are
// dropped and a load failure is left to the search outcome.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "search/SearchData.h"

namespace disctool {

class SearchSession : private search::LoadFailureHandler {
public:
    explicit SearchSession(const std::filesystem::path& discRoot);

    search::SearchData& Data() { return data_; }

private:
    void ReportLoadError() override {}

    platform::DiscFileSystem disc_;
    platform::DiagnosticChannel channel_;
    search::SearchData data_;
};

}  // namespace disctool
