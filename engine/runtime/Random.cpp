/*
 * Expands one 64-bit seed into four state words and steps them for each draw, so the same seed and
 * calls repeat the same numbers.
 */
#include "engine/runtime/Random.h"

#include <random>

namespace engine::runtime {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // x moves on with each call, so even seed 0 gives four different words. An all-zero state
    // would make nextBits return 0 forever.
    for (auto& s : state_) s = splitmix(x);
}

// xoshiro256**
std::uint64_t Random::nextBits() {
    std::uint64_t* s = state_;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up to 1.
double Random::next() { return static_cast<double>(nextBits() >> 11) * 0x1.0p-53; }

std::uint64_t Random::entropySeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

}  // namespace engine::runtime
