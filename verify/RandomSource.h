#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace verify {

// The pseudo-random draws of the random file check: a seam, so that tests fix the sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number drawn uniformly from 0 to `upper`, both included (upper >= 0).
    virtual int64_t UniformInclusive(int64_t upper) = 0;
};

// A Mersenne twister with a given seed.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    int64_t UniformInclusive(int64_t upper) override;

private:
    std::mt19937_64 engine_;
};

// The program's source: seeded from the clock when it is made.
std::unique_ptr<RandomSource> MakeClockSeededRandom();

}  // namespace verify
