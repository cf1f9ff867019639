#pragma once

#include <cstdint>
#include <string_view>

namespace verify {

// The most PBKDF2 iterations a control file may ask for. The count is written in the envelope
// itself, and OpenSSL derives the key in one call that no stop request reaches: a file asking
// for billions of iterations would hold the verification for ever, so the disc would never be
// found invalid. Our own writer uses 20,000; the limit leaves ample room for other writers.
inline constexpr uint64_t kLargestKeyDerivationIterations = 1'000'000;

// The largest PBKDF2 iteration count that the envelope's bytes ask for (0 when they name no
// PBKDF2 derivation). Looks at every occurrence of the PBKDF2 algorithm identifier; throws
// CryptError when the parameters after one cannot be read.
uint64_t LargestKeyDerivationIterations(std::string_view envelope);

}  // namespace verify
