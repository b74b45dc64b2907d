// Uniform random numbers with a settable seed.
#pragma once

#include <cstdint>

namespace Random {
// Same seed, same sequence of draws (replays and tests rely on it).
void SetSeed(uint64_t seed);
// Uniform in [min, max], both ends included.
float Range(float min, float max);
// Uniform in [min, max): the upper end is excluded. Returns min when max <= min.
int Range(int min, int max);
// Uniform in [0, 1], both ends included.
float Value();
}  // namespace Random
