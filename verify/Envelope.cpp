#include "verify/Envelope.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "verify/KeyDerivationLimit.h"
#include "verify/OpenSslError.h"
#include "verify/Stop.h"

namespace verify {
namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;

// OpenSSL takes a memory buffer's length as an int.
constexpr int64_t kLargestBio = std::numeric_limits<int>::max();

[[noreturn]] void ThrowTooLarge() {
    throw CryptError("The control file is too large to be an envelope.");
}

BioPtr ReadOnlyBio(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(kLargestBio)) {
        ThrowTooLarge();
    }
    BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    if (!bio) {
        throw CryptError(TakeOpenSslError("Out of memory"));
    }
    return bio;
}

std::string BioContent(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// OpenSSL derives a key for each password recipient in turn, each in one call that no stop
// request reaches: the iterations of all of them together are bounded before any is tried.
// The counts are read from OpenSSL's own DER form of the parsed envelope, in which every
// identifier has its one canonical encoding (the file's BER may spell it otherwise).
void RequireBoundedKeyDerivation(CMS_ContentInfo* cms) {
    STACK_OF(CMS_RecipientInfo)* recipients = CMS_get0_RecipientInfos(cms);
    int passwordRecipients = 0;
    for (int i = 0; recipients != nullptr && i < sk_CMS_RecipientInfo_num(recipients); ++i) {
        if (CMS_RecipientInfo_type(sk_CMS_RecipientInfo_value(recipients, i)) ==
            CMS_RECIPINFO_PASS) {
            ++passwordRecipients;
        }
    }
    if (passwordRecipients > kMostPasswordRecipients) {
        throw CryptError("The envelope has more password recipients than allowed.");
    }
    BioPtr der(BIO_new(BIO_s_mem()));
    if (!der || i2d_CMS_bio(der.get(), cms) != 1) {
        throw CryptError(TakeOpenSslError("The envelope cannot be read"));
    }
    if (TotalKeyDerivationIterations(BioContent(der.get())) > kLargestKeyDerivationIterations) {
        throw CryptError("The envelope asks for more key derivation iterations than allowed.");
    }
}

}  // namespace

std::unique_ptr<persist::TMemoryStream> LumoraCrypt::OpenEnvelope(
    persist::TStream& stream, const ControlFilePassword& password, std::stop_token stop) {
    // Refused before it is read: a damaged disc must not make the thread exhaust memory.
    if (stream.Size() > kLargestEnvelope) {
        ThrowTooLarge();
    }
    stream.Seek(0, persist::SeekOrigin::Begin);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
    std::vector<char> chunk(static_cast<size_t>(kEnvelopeChunkSize));
    for (;;) {
        ThrowIfStopRequested(stop);
        // One byte more than allowed tells a file that only claims to be small.
        const int64_t wanted =
            std::min<int64_t>(kEnvelopeChunkSize, kLargestEnvelope + 1 - std::ssize(bytes));
        const int64_t delivered = stream.Read(chunk.data(), wanted);
        if (delivered <= 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<size_t>(delivered));
        if (std::ssize(bytes) > kLargestEnvelope) {
            ThrowTooLarge();
        }
    }
    return OpenEnvelope(bytes, password);
}

std::unique_ptr<persist::TMemoryStream> LumoraCrypt::OpenEnvelope(
    std::string_view envelope, const ControlFilePassword& password) {
    const OpenSslErrorScope errors;
    if (std::ssize(envelope) > kLargestEnvelope) {
        ThrowTooLarge();
    }
    BioPtr in = ReadOnlyBio(envelope);
    // d2i reads definite (DER) and indefinite (BER) lengths alike.
    CmsPtr cms(d2i_CMS_bio(in.get(), nullptr));
    if (!cms) {
        throw CryptError(TakeOpenSslError("The control file is not an envelope"));
    }
    RequireBoundedKeyDerivation(cms.get());

    // The password holds arbitrary bytes: always with its explicit length. OpenSSL copies
    // nothing here and forgets the pointer once the call returns.
    unsigned char key[sizeof(ControlFilePassword)];
    std::memcpy(key, password.data(), sizeof key);
    const int keyed = CMS_decrypt_set1_password(cms.get(), key, sizeof key);
    OPENSSL_cleanse(key, sizeof key);
    if (keyed != 1) {
        throw CryptError(TakeOpenSslError("The envelope does not open with the password"));
    }

    BioPtr out(BIO_new(BIO_s_mem()));
    if (!out) {
        throw CryptError(TakeOpenSslError("Out of memory"));
    }
    if (CMS_decrypt(cms.get(), nullptr, nullptr, nullptr, out.get(), CMS_BINARY) != 1) {
        throw CryptError(TakeOpenSslError("The envelope's content cannot be decrypted"));
    }

    auto content = std::make_unique<persist::TMemoryStream>();
    const std::string bytes = BioContent(out.get());
    content->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return content;
}

std::string LumoraCrypt::SealEnvelope(std::string_view content, const ControlFilePassword& password,
                                      int iterations) {
    const OpenSslErrorScope errors;
    if (iterations < 1) {
        throw CryptError("The iteration count must be positive.");
    }
    BioPtr in = ReadOnlyBio(content);
    constexpr unsigned flags = CMS_BINARY | CMS_PARTIAL;
    CmsPtr cms(CMS_encrypt(nullptr, in.get(), EVP_aes_256_cbc(), flags));
    if (!cms) {
        throw CryptError(TakeOpenSslError("The envelope cannot be made"));
    }

    // The recipient takes ownership of the password copy and wipes it when it is freed.
    auto* key = static_cast<unsigned char*>(OPENSSL_malloc(sizeof(ControlFilePassword)));
    if (key == nullptr) {
        throw CryptError("Out of memory");
    }
    std::memcpy(key, password.data(), sizeof(ControlFilePassword));
    if (CMS_add0_recipient_password(cms.get(), iterations, NID_undef, NID_undef, key,
                                    sizeof(ControlFilePassword), nullptr) == nullptr) {
        OPENSSL_clear_free(key, sizeof(ControlFilePassword));
        throw CryptError(TakeOpenSslError("The password recipient cannot be added"));
    }
    if (CMS_final(cms.get(), in.get(), nullptr, flags) != 1) {
        throw CryptError(TakeOpenSslError("The envelope cannot be sealed"));
    }

    BioPtr out(BIO_new(BIO_s_mem()));
    if (!out || i2d_CMS_bio(out.get(), cms.get()) != 1) {
        throw CryptError(TakeOpenSslError("The envelope cannot be written"));
    }
    return BioContent(out.get());
}

}  // namespace verify
