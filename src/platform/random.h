// Seeded random numbers with our own distributions, so the same seed gives the
// same sequence with any standard library (libstdc++ here, libc++ in the browser).
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint64_t NextU64();
    // [0, 1)
    double NextDouble();
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float Range(float min, float max);

private:
    uint64_t m_state[4];
};

}  // namespace platform
