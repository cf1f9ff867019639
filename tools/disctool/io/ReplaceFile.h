// Writing a disc file so that a link in its place is replaced, never written through: the
// bytes go to a new file beside it, which is then renamed over the old name.
#pragma once

#include <filesystem>
#include <string_view>

#include "persist/Object.h"

namespace disctool {

// Writes `bytes` as the new content of `file` (mode 0644). The old entry of that name, a file
// or a link, is replaced whole; a link's target is left as it was. Nothing is left behind when
// it fails: throws std::runtime_error naming the file.
void WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);

// The object as an object stream (empty option set), written as WriteFileReplacing does.
void WriteObjectReplacing(const std::filesystem::path& file, const persist::TObject* object);

}  // namespace disctool
