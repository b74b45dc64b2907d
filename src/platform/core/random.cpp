#include "platform/core/random.h"

#include <random>

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void Random::SetSeed(uint64_t seed) { Engine().seed(seed); }

float Random::Range(float min, float max) {
    // An integer step over 2^24 + 1 points makes both ends reachable with float resolution.
    constexpr uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    float t = static_cast<float>(d(Engine())) / static_cast<float>(kSteps);
    if (t >= 1.f) return max;
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(Engine()));
}

float Random::Value() { return Range(0.f, 1.f); }
