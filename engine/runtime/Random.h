#pragma once
// The runtime's uniform random source on [0, 1). Seedable, so tests and
// --seed runs repeat exactly; unseeded runtimes take a seed from the OS.
#include <cstdint>

namespace engine::runtime {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Uniform in [0, 1), 53 random bits.
    double next();
    std::uint64_t nextBits();

    // A seed from the OS entropy source (std::random_device).
    static std::uint64_t entropySeed();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_[4] = {};
};

}  // namespace engine::runtime
