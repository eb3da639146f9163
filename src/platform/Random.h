#pragma once
// The engine's random generator, seeded by --seed so that runs can be repeated.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float value();  // [0, 1]

    static Random& Current();

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
