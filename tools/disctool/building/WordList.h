// The word lists a publisher keeps as text: UTF-8, one word a line.
#pragma once

#include <filesystem>
#include <memory>

#include "persist/Containers.h"

namespace disctool {

// The words of the list as the stop-word set holds them: upper-cased, blanks around a word
// and an editor's byte-order mark dropped, empty lines skipped.
std::unique_ptr<persist::DSet> ReadWordList(const std::filesystem::path& list);

}  // namespace disctool
