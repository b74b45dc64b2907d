// The web build writes floats through ShortestNumber::PrintfText (its C++ library has no
// floating-point to_chars); stored records and dumps must read the same as the desktop's, so
// it must give std::to_chars's text exactly.
#include "platform/storage/detail/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

template <class T>
std::string ToChars(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

template <class T>
std::vector<T> Cases() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {
        T(0.3),    T(1),      T(-1),       T(0.1),          T(100000),    T(1e5) + 1,
        T(123456), T(1e-5),   T(1.5e-7),   T(1e20),         T(1e21),      T(-0.0),
        T(0.0),    T(9.5),    T(1234.5),   T(1e-4),         T(12e-5),     T(65536),
        L::max(),  L::min(),  L::lowest(), L::denorm_min(), L::epsilon(), T(3.14159265358979),
        T(-2.168), T(-6.439), T(1) / T(3)};
    // Powers of two (where the gap to the next value below halves) and random bit patterns.
    for (int e = -60; e <= 60; ++e) v.push_back(std::ldexp(T(1), e));
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        T x;
        if constexpr (sizeof(T) == 4) {
            uint32_t bits = static_cast<uint32_t>(rng());
            std::memcpy(&x, &bits, 4);
        } else {
            uint64_t bits = rng();
            std::memcpy(&x, &bits, 8);
        }
        if (std::isfinite(x)) v.push_back(x);
    }
    // Numbers of the size a scene holds: positions, angles, times.
    std::uniform_real_distribution<double> scene(-1000, 1000);
    for (int i = 0; i < 20000; ++i) v.push_back(static_cast<T>(scene(rng)));
    return v;
}

template <class T>
void ExpectSameAsToChars() {
    int mismatches = 0;
    for (T v : Cases<T>()) {
        std::string want = ToChars(v), got = ShortestNumber::PrintfText(v);
        if (got != want && ++mismatches <= 10)
            ADD_FAILURE() << "value " << want << " written as " << got;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ShortestNumber, PrintfTextOfFloatsIsToCharsText) { ExpectSameAsToChars<float>(); }
TEST(ShortestNumber, PrintfTextOfDoublesIsToCharsText) { ExpectSameAsToChars<double>(); }

}  // namespace
