/*
 * Draws from a 64-bit engine that is the only state kept between calls, so equal seeds repeat the
 * sequence within one standard library.
 */
#include "verify/RandomSource.h"

#include <chrono>

namespace verify {

int64_t SeededRandom::UniformInclusive(int64_t upper) {
    return std::uniform_int_distribution<int64_t>(0, upper)(engine_);
}

std::unique_ptr<RandomSource> MakeClockSeededRandom() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return std::make_unique<SeededRandom>(static_cast<uint64_t>(now));
}

}  // namespace verify
