// What a sealed disc records: the state of a disc as its control file must hold it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persist/Containers.h"
#include "platform/DiscFileSystem.h"

namespace verify {

// The distinct important files that are not present as files on the disc, in list order. Such
// a disc can never pass the verification.
std::vector<std::string> MissingImportantFiles(const platform::DiscFileSystem& disc);

// Every file and folder the verification's tree walk lists (the control file is among the
// names it skips), mapped to its digest or "0". The important files are recorded under the
// spelling of their list, which the verification looks up byte for byte, whatever letter case
// the disc gives them.
std::unique_ptr<persist::DMap> RecordedStateOfDisc(const platform::DiscFileSystem& disc);
// The same with each entry's digest from `digestOf` (called with the recorded key; "0" for a
// folder, as LumoraCrypt::DigestOfPath gives), for a caller that has digested files already.
std::unique_ptr<persist::DMap> RecordedStateOfDisc(
    const platform::DiscFileSystem& disc,
    const std::function<std::string(const std::string& discPath)>& digestOf);

}  // namespace verify
