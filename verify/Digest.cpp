#include "verify/Digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DiscFile.h"
#include "platform/Error.h"
#include "verify/OpenSslError.h"
#include "verify/Stop.h"

namespace verify {
namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string LowerHex(const unsigned char* bytes, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

// The path as the open error names it; a disc path that does not resolve is never opened.
[[noreturn]] void ThrowOpenError(std::string_view discPath) {
    throw persist::Exception("Cannot open file \"" + std::string(discPath) +
                             "\". No such file on the disc.");
}

constexpr int64_t kSmallestChunk = 4096;

// The MD5 of what `read` delivers, chunk by chunk, up to its end; `size` is what the file
// claims to hold.
template <class Read>
std::string DigestOfChunks(Read read, int64_t size, const std::stop_token& stop) {
    const OpenSslErrorScope errors;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        throw CryptError(TakeOpenSslError("MD5 is not available"));
    }

    // One byte more than the size, so that a file that holds what it claims needs one read and
    // the one that finds its end.
    const int64_t chunkSize =
        std::clamp<int64_t>(size + 1, kSmallestChunk, LumoraCrypt::kDigestChunkSize);
    std::vector<unsigned char> chunk(static_cast<size_t>(chunkSize));
    int64_t total = 0;
    for (;;) {
        ThrowIfStopRequested(stop);
        const int64_t delivered = read(chunk.data(), chunkSize);
        if (delivered <= 0) {
            break;
        }
        // A file that delivers more than its size is no file of the disc (a system file that
        // reports 0 bytes may deliver gigabytes): its digest could take for ever.
        total += delivered;
        if (total > size) {
            throw CryptError("The file delivers more bytes than its size.");
        }
        if (EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(delivered)) != 1) {
            throw CryptError(TakeOpenSslError("MD5 failed"));
        }
    }

    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), value, &length) != 1) {
        throw CryptError(TakeOpenSslError("MD5 failed"));
    }
    return LowerHex(value, length);
}

}  // namespace

std::string LumoraCrypt::FileDigest(persist::TStream& stream, std::stop_token stop) {
    stream.Seek(0, persist::SeekOrigin::Begin);
    return DigestOfChunks(
        [&stream](unsigned char* buffer, int64_t size) { return stream.Read(buffer, size); },
        stream.Size(), stop);
}

std::string LumoraCrypt::DigestOfPath(const platform::DiscFileSystem& disc,
                                      std::string_view discPath, std::stop_token stop) {
    switch (disc.Kind(discPath)) {
        case platform::DiscEntryKind::Folder:
            return std::string(kFolderDigest);
        case platform::DiscEntryKind::RegularFile:
            break;
        default:
            // Only a regular file is opened: a device or a pipe could block the thread for good.
            ThrowOpenError(discPath);
    }
    // Nor a file that lies outside the disc, also through a link. The digest reads the opened
    // descriptor itself.
    std::optional<platform::DiscFile> file;
    try {
        file.emplace(platform::OpenDiscFile(disc, discPath));
    } catch (const platform::Error& error) {
        throw persist::Exception("Cannot open file \"" + std::string(discPath) + "\". " +
                                 error.what());
    }
    const auto read = [&file](unsigned char* buffer, int64_t size) {
        try {
            return file->Read(buffer, size);
        } catch (const platform::Error& error) {
            throw persist::Exception(error.what());
        }
    };
    return DigestOfChunks(read, file->Size(), stop);
}

}  // namespace verify
