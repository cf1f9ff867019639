#include "verify/KeyDerivationLimit.h"

#include <algorithm>
#include <optional>

#include "verify/Error.h"

namespace verify {
namespace {

// The DER form of the object identifier 1.2.840.113549.1.5.12 (PBKDF2). BER may also give its
// length in the long form (06 81 09 ...), which OpenSSL reads as well: only in DER are these
// the identifier's one spelling.
constexpr std::string_view kPbkdf2Oid = "\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x05\x0C";

constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kOctetString = 0x04;
constexpr unsigned char kConstructedOctetString = 0x24;
constexpr unsigned char kInteger = 0x02;

// Reads the PBKDF2 parameters: SEQUENCE { salt, iterationCount INTEGER, ... }.
class ParameterReader {
public:
    ParameterReader(std::string_view bytes, size_t at) : bytes_(bytes), at_(at) {}

    uint64_t IterationCount() {
        if (Byte() != kSequence) {
            Fail();
        }
        Length();  // definite or indefinite: only the fields at its start are read
        // The salt: an octet string (primitive, or constructed with a definite length) or the
        // identifier of another source; either way skipped by its length.
        const unsigned char saltTag = Byte();
        if (saltTag != kOctetString && saltTag != kConstructedOctetString && saltTag != kSequence) {
            Fail();
        }
        const std::optional<uint64_t> saltLength = Length();
        if (!saltLength || *saltLength > bytes_.size() - at_) {
            Fail();
        }
        at_ += static_cast<size_t>(*saltLength);

        if (Byte() != kInteger) {
            Fail();
        }
        const std::optional<uint64_t> length = Length();
        if (!length || *length == 0 || *length > bytes_.size() - at_) {
            Fail();
        }
        if (static_cast<unsigned char>(bytes_[at_]) & 0x80) {
            Fail();  // a negative count
        }
        uint64_t count = 0;
        for (uint64_t i = 0; i < *length; ++i) {
            if (count > (UINT64_MAX >> 8)) {
                return UINT64_MAX;  // more than any limit
            }
            count = (count << 8) | static_cast<unsigned char>(bytes_[at_++]);
        }
        return count;
    }

private:
    [[noreturn]] static void Fail() {
        throw CryptError("The key derivation of the envelope cannot be read.");
    }

    unsigned char Byte() {
        if (at_ >= bytes_.size()) {
            Fail();
        }
        return static_cast<unsigned char>(bytes_[at_++]);
    }

    // A definite length, or nullopt for the indefinite form.
    std::optional<uint64_t> Length() {
        const unsigned char first = Byte();
        if (first < 0x80) {
            return first;
        }
        if (first == 0x80) {
            return std::nullopt;
        }
        const int digits = first & 0x7F;
        if (digits > 8) {
            Fail();
        }
        uint64_t length = 0;
        for (int i = 0; i < digits; ++i) {
            length = (length << 8) | Byte();
        }
        return length;
    }

    std::string_view bytes_;
    size_t at_;
};

// The iteration count after every occurrence of the identifier in the bytes, in order.
template <class Take>
void ForEachIterationCount(std::string_view bytes, Take take) {
    for (size_t at = bytes.find(kPbkdf2Oid); at != std::string_view::npos;
         at = bytes.find(kPbkdf2Oid, at + 1)) {
        take(ParameterReader(bytes, at + kPbkdf2Oid.size()).IterationCount());
    }
}

}  // namespace

uint64_t LargestKeyDerivationIterations(std::string_view envelope) {
    uint64_t largest = 0;
    ForEachIterationCount(envelope,
                          [&largest](uint64_t count) { largest = std::max(largest, count); });
    return largest;
}

uint64_t TotalKeyDerivationIterations(std::string_view der) {
    uint64_t total = 0;
    ForEachIterationCount(der, [&total](uint64_t count) {
        total = count > UINT64_MAX - total ? UINT64_MAX : total + count;
    });
    return total;
}

}  // namespace verify
