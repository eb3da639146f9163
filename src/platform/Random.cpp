/*
 * Draws uniform integers and floats from one seeded generator, so the same seed and order of calls
 * repeat a run.
 */
#include "platform/Random.h"

#include "platform/World.h"

namespace eng {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends, so Range(0, 3) must ask for 0 to 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(gen_);
}

float Random::value() { return Range(0.f, 1.f); }

Random& Random::Current() { return World::Current().random(); }

}  // namespace eng
