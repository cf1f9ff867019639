#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "persist/Stream.h"
#include "platform/DiscFileSystem.h"
#include "verify/Error.h"
#include "verify/Password.h"

namespace verify {

// The crypto services of the verification, on OpenSSL: MD5 digests of disc files and the
// password envelope (CMS EnvelopedData, password recipient) of the control file.
class LumoraCrypt {
public:
    // The text DigestOfPath gives for a folder.
    static constexpr std::string_view kFolderDigest = "0";
    // Digests are computed over chunks of at most this size (a smaller file in one read):
    // memory stays flat whatever the file size, and a disc drive is asked for large requests,
    // which the page cache would otherwise cut to its read-ahead.
    static constexpr int64_t kDigestChunkSize = 1024 * 1024;
    // PBKDF2 iterations of the envelopes SealEnvelope writes.
    static constexpr int kSealIterations = 20000;
    // The largest control file read. One of 2,000 files is about 150 KB; the bound leaves
    // ample room and keeps a hostile file from filling memory or holding up a stop request.
    static constexpr int64_t kLargestEnvelope = 64 * 1024 * 1024;
    // An envelope file is read in chunks of this size, with a look at the stop token between.
    static constexpr int64_t kEnvelopeChunkSize = 64 * 1024;

    // Process start-up and shutdown. ModuleEnd leaves the library's own clean-up to process
    // exit, so a thread that is still winding down never meets a torn-down library.
    static void ModuleStart();
    static void ModuleEnd();

    // The MD5 of every byte of `stream` from its beginning, as 32 lower-case hex digits. Throws
    // StopRequested when `stop` is requested between two chunks; stream errors propagate.
    static std::string FileDigest(persist::TStream& stream, std::stop_token stop = {});

    // "0" for a folder, else the FileDigest of the file at the disc path. A path that names
    // neither (missing, outside the disc) raises the open error, naming the path.
    static std::string DigestOfPath(const platform::DiscFileSystem& disc, std::string_view discPath,
                                    std::stop_token stop = {});

    // The content of the envelope held by `stream` (read from its beginning), whole, as a new
    // memory stream positioned at its end. Throws CryptError when the bytes are not a
    // password envelope (DER or BER), do not open with `password`, or exceed kLargestEnvelope
    // (whatever size the stream claims: no more is read), and StopRequested when `stop` is
    // requested between two chunks. The key derivations of all password recipients together
    // may take at most kLargestKeyDerivationIterations.
    static std::unique_ptr<persist::TMemoryStream> OpenEnvelope(persist::TStream& stream,
                                                                const ControlFilePassword& password,
                                                                std::stop_token stop = {});
    static std::unique_ptr<persist::TMemoryStream> OpenEnvelope(
        std::string_view envelope, const ControlFilePassword& password);

    // The writer's side: `content` in a DER envelope that OpenEnvelope reads (AES-256-CBC
    // content, PBKDF2 key derivation, binary content). Throws CryptError.
    static std::string SealEnvelope(std::string_view content, const ControlFilePassword& password,
                                    int iterations = kSealIterations);
};

}  // namespace verify
