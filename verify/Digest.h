// The crypto module's digests (CryptModule.h): the MD5 of a disc file as the control file
// records it.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "persist/Stream.h"
#include "platform/DiscFileSystem.h"
#include "verify/Error.h"

namespace verify::LumoraCrypt {

// The text DigestOfPath gives for a folder.
inline constexpr std::string_view kFolderDigest = "0";
// Digests are computed over chunks of at most this size (a smaller file in one read): memory
// stays flat whatever the file size, and a disc drive is asked for large requests, which the
// page cache would otherwise cut to its read-ahead.
inline constexpr int64_t kDigestChunkSize = 1024 * 1024;

// The MD5 of every byte of `stream` from its beginning, as 32 lower-case hex digits. Throws
// StopRequested when `stop` is requested between two chunks; stream errors propagate.
std::string FileDigest(persist::TStream& stream, std::stop_token stop = {});

// "0" for a folder, else the FileDigest of the file at the disc path. A path that names neither
// (missing, outside the disc) raises the open error, naming the path.
std::string DigestOfPath(const platform::DiscFileSystem& disc, std::string_view discPath,
                         std::stop_token stop = {});

}  // namespace verify::LumoraCrypt
