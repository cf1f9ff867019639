#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/DiscFile.h"
#include "platform/Error.h"
#include "verify/LumoraCrypt.h"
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

}  // namespace

std::string LumoraCrypt::FileDigest(persist::TStream& stream, std::stop_token stop) {
    const OpenSslErrorScope errors;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        throw CryptError(TakeOpenSslError("MD5 is not available"));
    }

    stream.Seek(0, persist::SeekOrigin::Begin);
    std::vector<unsigned char> chunk(static_cast<size_t>(kDigestChunkSize));
    int64_t total = 0;
    for (;;) {
        ThrowIfStopRequested(stop);
        const int64_t delivered = stream.Read(chunk.data(), kDigestChunkSize);
        if (delivered <= 0) {
            break;
        }
        // A file that delivers more than its size is no file of the disc (a system file that
        // reports 0 bytes may deliver gigabytes): its digest could take for ever.
        total += delivered;
        if (total > stream.Size()) {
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

std::string LumoraCrypt::DigestOfPath(const platform::DiscFileSystem& disc,
                                      std::string_view discPath, std::stop_token stop) {
    if (disc.FolderExists(discPath)) {
        return std::string(kFolderDigest);
    }
    // Only a regular file is opened: a device or a pipe could block the thread for good.
    if (!disc.FileExists(discPath)) {
        ThrowOpenError(discPath);
    }
    // Nor a file that lies outside the disc, also through a link.
    std::optional<platform::DiscFile> file;
    try {
        file.emplace(platform::OpenDiscFile(disc, discPath));
    } catch (const platform::Error& error) {
        throw persist::Exception("Cannot open file \"" + std::string(discPath) + "\". " +
                                 error.what());
    }
    persist::TFileStream stream(file->NewStream(), file->Native(), file->Size());
    return FileDigest(stream, std::move(stop));
}

}  // namespace verify
