#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "VerifyTestSupport.h"
#include "common/Process.h"
#include "persist/Stream.h"
#include "verify/Digest.h"
#include "verify/Envelope.h"
#include "verify/KeyDerivationLimit.h"

namespace {

using tests::CommandOutput;
using tests::kTestPassword;
using tests::TempFolder;
using verify::CryptError;
namespace LumoraCrypt = verify::LumoraCrypt;

std::string AllByteValues() {
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int value = 0; value < 256; ++value) {
            bytes += static_cast<char>(value);
        }
        bytes += "\r\n\n\r";  // line ends survive only in binary mode
    }
    return bytes;
}

TEST(Envelope, RoundTripDeliversEveryByteWholeAndStandsAtTheEnd) {
    for (const std::string& content :
         {std::string(), AllByteValues(), std::string(3 * 1024 * 1024 + 5, '\x7f')}) {
        const std::string envelope = LumoraCrypt::SealEnvelope(content, kTestPassword);
        const auto opened = LumoraCrypt::OpenEnvelope(envelope, kTestPassword);
        EXPECT_EQ(opened->Bytes(), content);
        EXPECT_EQ(opened->Position(), opened->Size());
    }
}

TEST(Envelope, OpensFromAFileStream) {
    TempFolder folder;
    const auto file = folder.Path() / "registry.sig";
    tests::WriteFile(file, LumoraCrypt::SealEnvelope("payload", kTestPassword));
    persist::TFileStream stream(file);
    EXPECT_EQ(LumoraCrypt::OpenEnvelope(stream, kTestPassword)->Bytes(), "payload");
}

TEST(Envelope, EveryByteOfThePasswordCounts) {
    const std::string envelope = LumoraCrypt::SealEnvelope("payload", kTestPassword);
    // The test password holds a 00 byte at index 9: a reader that stopped there would accept
    // a password that differs only after it.
    for (size_t index : {size_t{0}, size_t{10}, size_t{23}}) {
        verify::ControlFilePassword other = kTestPassword;
        other[index] ^= 0x01;
        EXPECT_THROW(LumoraCrypt::OpenEnvelope(envelope, other), CryptError) << index;
    }
}

TEST(Envelope, DamagedOrForeignBytesRaiseCryptError) {
    const std::string envelope = LumoraCrypt::SealEnvelope(AllByteValues(), kTestPassword);
    std::string flippedPadding = envelope;
    // The last byte of the next-to-last cipher block: it turns the padding byte into >= 0x80.
    flippedPadding[flippedPadding.size() - 17] ^= static_cast<char>(0x80);
    std::string flippedTag = envelope;
    flippedTag[0] ^= 0x01;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not an envelope\n"},
        {"half", envelope.substr(0, envelope.size() / 2)},
        {"one byte short", envelope.substr(0, envelope.size() - 1)},
        {"flipped padding", flippedPadding},
        {"flipped tag", flippedTag},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(LumoraCrypt::OpenEnvelope(test.bytes, kTestPassword), CryptError) << test.name;
    }
}

// An envelope with one password recipient per password, in the order given: a control file of
// another writer may carry several.
std::string SealForRecipients(std::string_view content,
                              const std::vector<verify::ControlFilePassword>& passwords) {
    BIO* in = BIO_new_mem_buf(content.data(), static_cast<int>(content.size()));
    constexpr unsigned flags = CMS_BINARY | CMS_PARTIAL;
    CMS_ContentInfo* cms = CMS_encrypt(nullptr, in, EVP_aes_256_cbc(), flags);
    for (const verify::ControlFilePassword& password : passwords) {
        auto* key = static_cast<unsigned char*>(OPENSSL_malloc(password.size()));
        std::memcpy(key, password.data(), password.size());
        CMS_add0_recipient_password(cms, 1000, NID_undef, NID_undef, key,
                                    static_cast<ossl_ssize_t>(password.size()), nullptr);
    }
    CMS_final(cms, in, nullptr, flags);
    BIO* out = BIO_new(BIO_s_mem());
    i2d_CMS_bio(out, cms);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    std::string bytes(data, static_cast<size_t>(size));
    BIO_free(out);
    CMS_ContentInfo_free(cms);
    BIO_free(in);
    return bytes;
}

// What OpenSSL queued while one of our calls ran must not be left for the thread's next caller
// to find: OpenSSL and its users read the queue to tell why a later call failed.
TEST(Envelope, LeavesNoErrorOnTheQueueOfTheThread) {
    verify::ControlFilePassword other = kTestPassword;
    other[0] ^= 0x01;
    const std::string twoRecipients = SealForRecipients("payload", {other, kTestPassword});
    const std::string sealed = LumoraCrypt::SealEnvelope("payload", kTestPassword);
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"opened by its second recipient",
         [&] {
             EXPECT_EQ(LumoraCrypt::OpenEnvelope(twoRecipients, kTestPassword)->Bytes(), "payload");
         }},
        {"opened", [&] { LumoraCrypt::OpenEnvelope(sealed, kTestPassword); }},
        {"sealed", [&] { LumoraCrypt::SealEnvelope("payload", kTestPassword); }},
        {"refused",
         [&] { EXPECT_THROW(LumoraCrypt::OpenEnvelope("no", kTestPassword), CryptError); }},
        {"wrong password",
         [&] { EXPECT_THROW(LumoraCrypt::OpenEnvelope(sealed, other), CryptError); }},
        {"digest",
         [&] {
             persist::TMemoryStream stream(std::string("abc"));
             LumoraCrypt::FileDigest(stream);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ERR_clear_error();
        test.call();
        char reason[256] = "";
        const unsigned long left = ERR_peek_error();
        if (left != 0) {
            ERR_error_string_n(left, reason, sizeof reason);
        }
        EXPECT_EQ(left, 0u) << reason;
    }
    ERR_clear_error();
}

// The text of the CryptError that opening the envelope raises; empty when it opens.
std::string OpeningError(const std::function<void()>& open) {
    try {
        open();
        return "";
    } catch (const CryptError& error) {
        return error.what();
    }
}

// A stream that delivers its bytes but claims to be empty, as a file that grows while it is
// read, or a system file whose size says nothing, would.
class ClaimsToBeEmpty : public persist::TStream {
public:
    explicit ClaimsToBeEmpty(std::string_view bytes) : bytes_(bytes) {}

    int64_t Read(void* buffer, int64_t count) override {
        const int64_t delivered = std::min<int64_t>(count, std::ssize(bytes_) - position_);
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(delivered));
        position_ += delivered;
        return delivered;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, persist::SeekOrigin) override { return position_ = offset; }
    void SetSize(int64_t) override {}
    int64_t Size() const override { return 0; }
    int64_t Position() const override { return position_; }

private:
    std::string_view bytes_;
    int64_t position_ = 0;
};

// The size limit, on each way in, at the limit and one byte past it. Our envelope padded with
// zeros: the reader takes the envelope and leaves what follows it.
TEST(Envelope, TheSizeLimitAdmitsItsBoundAndRefusesOneBytePast) {
    const std::string tooLarge = "The control file is too large to be an envelope.";
    std::string bytes = LumoraCrypt::SealEnvelope("payload", kTestPassword);
    bytes.reserve(static_cast<size_t>(LumoraCrypt::kLargestEnvelope) + 1);
    bytes.resize(static_cast<size_t>(LumoraCrypt::kLargestEnvelope), '\0');
    for (const bool pastTheBound : {false, true}) {
        SCOPED_TRACE(pastTheBound ? "one byte past the bound" : "at the bound");
        if (pastTheBound) {
            bytes.push_back('\0');
        }
        const std::string expected = pastTheBound ? tooLarge : "";
        EXPECT_EQ(OpeningError([&] { LumoraCrypt::OpenEnvelope(bytes, kTestPassword); }), expected);
        {
            persist::TMemoryStream stream(bytes);
            EXPECT_EQ(OpeningError([&] { LumoraCrypt::OpenEnvelope(stream, kTestPassword); }),
                      expected);
        }
        // The size the stream claims passes; what it delivers is counted as it comes.
        ClaimsToBeEmpty lying(bytes);
        EXPECT_EQ(OpeningError([&] {
                      EXPECT_EQ(LumoraCrypt::OpenEnvelope(lying, kTestPassword)->Bytes(),
                                "payload");
                  }),
                  expected);
    }
}

// The most password recipients an envelope may have, and one more.
TEST(Envelope, TheRecipientLimitAdmitsItsBoundAndRefusesOneMore) {
    const int most = verify::kMostPasswordRecipients;
    std::vector<verify::ControlFilePassword> passwords;
    for (int i = 1; i < most; ++i) {
        verify::ControlFilePassword other = kTestPassword;
        other[0] = static_cast<uint8_t>(other[0] ^ i);
        passwords.push_back(other);
    }
    passwords.push_back(kTestPassword);
    EXPECT_EQ(
        LumoraCrypt::OpenEnvelope(SealForRecipients("payload", passwords), kTestPassword)->Bytes(),
        "payload");
    passwords.insert(passwords.begin(), passwords.front());
    EXPECT_EQ(OpeningError([&] {
                  LumoraCrypt::OpenEnvelope(SealForRecipients("payload", passwords), kTestPassword);
              }),
              "The envelope has more password recipients than allowed.");
}

class EnvelopeWithOpenSslTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("openssl version > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "the openssl tool is not installed";
        }
    }
    TempFolder folder;
};

TEST_F(EnvelopeWithOpenSslTool, ReadsAStreamedBerEnvelope) {
    // A printable password, so that it can be handed to the tool.
    const std::string text = "ber-password-0123456789!";
    verify::ControlFilePassword password{};
    std::copy(text.begin(), text.end(), password.begin());
    const auto content = folder.Path() / "content.bin";
    const auto envelope = folder.Path() / "envelope.ber";
    tests::WriteFile(content, AllByteValues());
    CommandOutput("openssl cms -encrypt -pwri_password '" + text +
                  "' -aes256 -stream -binary -outform DER -in '" + content.string() + "' -out '" +
                  envelope.string() + "' 2>&1");
    const std::string ber = tests::ReadFile(envelope);
    ASSERT_GE(ber.size(), 2u);
    ASSERT_EQ(static_cast<unsigned char>(ber[1]), 0x80) << "expected an indefinite length";
    EXPECT_EQ(LumoraCrypt::OpenEnvelope(ber, password)->Bytes(), AllByteValues());
}

TEST_F(EnvelopeWithOpenSslTool, SealsAes256CbcWithPbkdf2OfAtMost20000IterationsAsDer) {
    const auto envelope = folder.Path() / "envelope.der";
    const std::string der = LumoraCrypt::SealEnvelope("payload", kTestPassword);
    tests::WriteFile(envelope, der);
    const std::string printed = CommandOutput("openssl cms -cmsout -print -inform DER -in '" +
                                              envelope.string() + "' 2>&1");
    EXPECT_NE(printed.find("d.pwri:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("algorithm: PBKDF2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("contentEncryptionAlgorithm: \n        algorithm: aes-256-cbc"),
              std::string::npos)
        << printed;
    std::smatch iterations;
    ASSERT_TRUE(std::regex_search(printed, iterations, std::regex("INTEGER +:([0-9A-F]+)")));
    const long count = std::strtol(iterations[1].str().c_str(), nullptr, 16);
    EXPECT_GE(count, 1000);
    EXPECT_LE(count, 20000);

    // DER: re-encoding the parsed structure gives the same bytes.
    const auto reencoded = folder.Path() / "reencoded.der";
    CommandOutput("openssl cms -cmsout -inform DER -outform DER -in '" + envelope.string() +
                  "' -out '" + reencoded.string() + "' 2>&1");
    EXPECT_EQ(tests::ReadFile(reencoded), der);
}

}  // namespace

namespace {

using verify::LargestKeyDerivationIterations;

// The envelope with the DER integer `from` of its iteration count replaced by `to`, of the
// same length, so that no enclosing length changes.
std::string WithIterationBytes(std::string envelope, std::string_view from, std::string_view to) {
    const size_t at = envelope.find(from);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(envelope.find(from, at + 1), std::string::npos);
    if (at != std::string::npos) {
        envelope.replace(at, from.size(), to);
    }
    return envelope;
}

TEST(EnvelopeKeyDerivation, ReadsTheIterationCountOfOurEnvelopes) {
    EXPECT_EQ(LargestKeyDerivationIterations(LumoraCrypt::SealEnvelope("x", kTestPassword)),
              20000u);
    EXPECT_EQ(LargestKeyDerivationIterations("no key derivation in here"), 0u);
}

// The count is the envelope's own: a file that asks for billions of iterations must be
// refused before the derivation starts, or the verification never ends.
TEST(EnvelopeKeyDerivation, RefusesAnEnvelopeThatAsksForTooManyIterations) {
    // 65536 iterations are written as the integer 02 03 01 00 00.
    const std::string sealed = LumoraCrypt::SealEnvelope("content", kTestPassword, 65536);
    ASSERT_EQ(LumoraCrypt::OpenEnvelope(sealed, kTestPassword)->Size(), 7);

    const std::string tooMany =
        "The envelope asks for more key derivation iterations than allowed.";
    const struct {
        std::string count;  // the DER integer's three bytes
        uint64_t iterations;
        bool refused;
    } cases[] = {
        // At the bound the key is derived, from a count that it was not sealed with: it does
        // not open the envelope, but it is tried.
        {"\x0f\x42\x40", verify::kLargestKeyDerivationIterations, false},
        {"\x0f\x42\x41", verify::kLargestKeyDerivationIterations + 1, true},
        {"\x7f\xff\xff", 0x7fffff, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.iterations);
        const std::string changed =
            WithIterationBytes(sealed, std::string("\x02\x03\x01\x00\x00", 5),
                               std::string("\x02\x03", 2) + test.count);
        EXPECT_EQ(LargestKeyDerivationIterations(changed), test.iterations);
        const std::string error =
            OpeningError([&] { LumoraCrypt::OpenEnvelope(changed, kTestPassword); });
        if (test.refused) {
            EXPECT_EQ(error, tooMany);
        } else {
            EXPECT_EQ(error.rfind("The envelope does not open with the password", 0), 0u) << error;
        }
    }
}

// OpenSSL derives a key for every password recipient in turn: their counts add up.
TEST(EnvelopeKeyDerivation, TheTotalAddsTheCountsOfEveryDerivation) {
    const std::string oid = "\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x05\x0C";
    const std::string count20000("\x30\x07\x04\x01\x00\x02\x02\x4E\x20", 9);
    EXPECT_EQ(verify::TotalKeyDerivationIterations(oid + count20000), 20000u);
    EXPECT_EQ(verify::TotalKeyDerivationIterations(oid + count20000 + "xx" + oid + count20000),
              40000u);
    EXPECT_EQ(verify::TotalKeyDerivationIterations("no key derivation in here"), 0u);
    // Counts wider than 64 bits saturate instead of wrapping round to a small total.
    const std::string huge =
        oid + std::string("\x30\x0e\x04\x01\x00\x02\x09\x01", 8) + std::string(8, '\0');
    EXPECT_EQ(verify::TotalKeyDerivationIterations(huge + oid + count20000), UINT64_MAX);
    // The file's own bytes may spell the identifier with a long-form length, which only a
    // canonical (DER) form rules out: the reader therefore counts on OpenSSL's DER re-encoding.
    const std::string longForm = "\x06\x81\x09\x2A\x86\x48\x86\xF7\x0D\x01\x05\x0C";
    EXPECT_EQ(verify::TotalKeyDerivationIterations(longForm + count20000), 0u);
}

TEST(EnvelopeKeyDerivation, UnreadableParametersAfterTheIdentifierAreRefused) {
    const std::string oid = "\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x05\x0C";
    const struct {
        const char* name;
        std::string after;
    } cases[] = {
        {"nothing", ""},
        {"not a sequence", std::string("\x04\x01\x00", 3)},
        {"salt cut short", std::string("\x30\x0a\x04\x08\x01\x02", 6)},
        {"no integer", std::string("\x30\x05\x04\x01\x00\x05\x00", 7)},
        {"negative count", std::string("\x30\x06\x04\x01\x00\x02\x01\x80", 8)},
        {"length of 9 digits", std::string("\x30\x89\x01\x01\x01\x01\x01\x01\x01\x01\x01", 11)},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(LargestKeyDerivationIterations(oid + test.after), CryptError) << test.name;
    }
    // A count wider than 64 bits is more than any limit, not an overflow; the widest that fits
    // is read as it is.
    EXPECT_EQ(LargestKeyDerivationIterations(
                  oid + std::string("\x30\x0e\x04\x01\x00\x02\x09\x01", 8) + std::string(8, '\0')),
              UINT64_MAX);
    EXPECT_EQ(
        LargestKeyDerivationIterations(oid + std::string("\x30\x0e\x04\x01\x00\x02\x09\x00", 8) +
                                       std::string(7, '\xff') + "\xfe"),
        UINT64_MAX - 1);
}

}  // namespace
