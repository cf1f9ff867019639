// The crypto module's password envelope (CryptModule.h): CMS EnvelopedData with a password
// recipient, which protects the control file.
#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "persist/Stream.h"
#include "verify/Error.h"
#include "verify/Password.h"

namespace verify::LumoraCrypt {

// PBKDF2 iterations of the envelopes SealEnvelope writes.
inline constexpr int kSealIterations = 20000;
// The largest control file read. One of 2,000 files is about 150 KB; the bound leaves ample room
// and keeps a hostile file from filling memory or holding up a stop request.
inline constexpr int64_t kLargestEnvelope = 64 * 1024 * 1024;
// An envelope file is read in chunks of this size, with a look at the stop token between.
inline constexpr int64_t kEnvelopeChunkSize = 64 * 1024;

// The content of the envelope held by `stream` (read from its beginning), whole, as a new memory
// stream positioned at its end. Throws CryptError when the bytes are not a password envelope (DER
// or BER), do not open with `password`, or exceed kLargestEnvelope (whatever size the stream
// claims: no more is read), and StopRequested when `stop` is requested between two chunks. The
// key derivations of all password recipients together may take at most
// kLargestKeyDerivationIterations.
std::unique_ptr<persist::TMemoryStream> OpenEnvelope(persist::TStream& stream,
                                                     const ControlFilePassword& password,
                                                     std::stop_token stop = {});
std::unique_ptr<persist::TMemoryStream> OpenEnvelope(std::string_view envelope,
                                                     const ControlFilePassword& password);

// The writer's side: `content` in a DER envelope that OpenEnvelope reads (AES-256-CBC content,
// PBKDF2 key derivation, binary content). Throws CryptError.
std::string SealEnvelope(std::string_view content, const ControlFilePassword& password,
                         int iterations = kSealIterations);

}  // namespace verify::LumoraCrypt
