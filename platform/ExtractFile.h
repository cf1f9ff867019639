// The file operations of the archive reader's extraction, one form per system.
#pragma once

#include <filesystem>
#include <string>

namespace platform::detail {

// Creates a file of a fresh name in `folder` for writing, exclusively: a name that is taken, by a
// link planted there too, makes it pick another. Returns a C runtime descriptor and sets
// `created`; -1 with errno set when no file can be made.
int CreateFreshFile(const std::filesystem::path& folder, std::filesystem::path& created);

// Renames a file, replacing an entry of the target name (a link itself, never the file it points
// to). False with errno set on failure.
bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file; failures are ignored (it is the clean-up after a failure).
void RemoveFile(const std::filesystem::path& file);

// A file name as libzip takes it: UTF-8 on Windows, the bytes as they are elsewhere.
std::string ZipFileName(const std::filesystem::path& file);

}  // namespace platform::detail
