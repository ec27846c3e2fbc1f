/*
 * Expands one 64-bit seed into four state words and derives doubles, ints and floats from the
 * stream NextU64 draws from them. Each draw advances that shared state, so the order of calls
 * decides the values.
 */
#include "platform/random.h"

namespace platform {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances seed on every pass, so the four words differ and the state is never all
    // zero, even for seed 0.
    for (auto& s : m_state) s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::NextU64() {
    const uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return result;
}

double Random::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Range(3, 7) has span 4; a draw of 10 leaves 2 and gives 5.
    return minInclusive + static_cast<int>(NextU64() % span);
}

float Random::Range(float min, float max) {
    // The cast to float can round a draw just below 1 up to 1, so max itself can come out.
    return min + static_cast<float>(NextDouble()) * (max - min);
}

}  // namespace platform
