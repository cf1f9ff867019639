#pragma once

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "persist/Containers.h"
#include "persist/Stream.h"
#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "verify/Password.h"

namespace verify {

// The control file in the disc root.
inline constexpr std::string_view kControlFileName = platform::disc::kControlFile;

// Reading the control file: envelope -> object stream -> the map of disc paths to digests
// (RecordedState). Every failure is an exception whose text goes into the diagnostic message
// "Error while decrypting"; that includes a stream holding the nil reference, since a disc
// whose control file records nothing has not been verified.

// The recorded state from the envelope's content, read from position 0 with the empty option
// set. The object must be a DMap (a DMultiMap, a set or a sequence is refused) that takes the
// whole content, and every entry must map a text to "0" or a digest of 32 lower-case hex
// digits, as a seal writes them.
std::unique_ptr<persist::DMap> ReadRecordedState(persist::TStream& content);

// The recorded state from the bytes of a control file.
std::unique_ptr<persist::DMap> DecodeControlFile(std::string_view fileBytes,
                                                 const ControlFilePassword& password);

// The recorded state of the control file of `disc`, with the given password or the built-in one.
// The file must be a regular file inside the disc, of at most LumoraCrypt::kLargestEnvelope
// bytes; it is read in chunks, and a stop request ends the reading (StopRequested).
std::unique_ptr<persist::DMap> ReadControlFile(const platform::DiscFileSystem& disc,
                                               const ControlFilePassword& password,
                                               std::stop_token stop = {});
std::unique_ptr<persist::DMap> ReadControlFile(const platform::DiscFileSystem& disc,
                                               std::stop_token stop = {});

// Writing (the publisher's tool, tests): `recordedState` as an object stream in an envelope.
// The keys and values should be 8-bit strings (disc path -> digest or "0").
std::string EncodeControlFile(const persist::DMap& recordedState,
                              const ControlFilePassword& password);
std::string EncodeControlFile(const persist::DMap& recordedState);
void WriteControlFile(const std::filesystem::path& file, const persist::DMap& recordedState,
                      const ControlFilePassword& password);
void WriteControlFile(const std::filesystem::path& file, const persist::DMap& recordedState);

}  // namespace verify
