#pragma once

#include <cstdint>
#include <string_view>

namespace verify {

// The most PBKDF2 iterations a control file may ask for. The count is written in the envelope
// itself, and OpenSSL derives the key in one call that no stop request reaches: a file asking
// for billions of iterations would hold the verification for ever, so the disc would never be
// found invalid. Our own writer uses 20,000; the limit leaves ample room for other writers.
inline constexpr uint64_t kLargestKeyDerivationIterations = 1'000'000;

// The most password recipients an envelope may have; both writers of control files make one.
inline constexpr int kMostPasswordRecipients = 4;

// The largest PBKDF2 iteration count that the envelope's bytes ask for (0 when they name no
// PBKDF2 derivation). Looks at every occurrence of the DER form of the PBKDF2 algorithm
// identifier, so it sees every derivation of a DER envelope only; throws CryptError when the
// parameters after one cannot be read.
uint64_t LargestKeyDerivationIterations(std::string_view envelope);

// The sum of the PBKDF2 iteration counts over every occurrence of the identifier (saturating
// at UINT64_MAX). Meant for DER, where the identifier has one encoding only; throws CryptError
// like LargestKeyDerivationIterations.
uint64_t TotalKeyDerivationIterations(std::string_view der);

}  // namespace verify
