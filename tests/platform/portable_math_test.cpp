// The portable sine, cosine, arc tangent, arc sine and exponential: close to the exact
// values, exact where a game relies on it (quarter turns), the C library's special cases,
// the same bits on every machine, and Box2D's rotations built from them.
#include "platform/core/portable_math.h"

#include <box2d/b2_math.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace {
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Largest error over a sweep, in units of 2^-24 of max(|exact|, tiny).
double WorstUlps(const std::function<float(float)>& ours, double (*exact)(double), float from,
                 float to, int steps, double tiny = 1e-3) {
    double worst = 0;
    for (int i = 0; i <= steps; ++i) {
        volatile float x = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        double want = exact(x);
        double unit = std::ldexp(std::max(std::fabs(want), tiny), -24);
        worst = std::max(worst, std::fabs(ours(x) - want) / unit);
    }
    return worst;
}

TEST(PortableMath, StaysWithinAFewUnitsInTheLastPlaceOfTheExactValues) {
    struct Case {
        const char* name;
        std::function<float(float)> ours;
        double (*exact)(double);
        float from, to;
    };
    const Case cases[] = {
        {"sin", [](float x) { return Mathf::Sin(x); }, [](double x) { return std::sin(x); }, -40,
         40},
        {"cos", [](float x) { return Mathf::Cos(x); }, [](double x) { return std::cos(x); }, -40,
         40},
        {"asin", [](float x) { return Mathf::Asin(x); }, [](double x) { return std::asin(x); }, -1,
         1},
        {"exp", [](float x) { return Mathf::Exp(x); }, [](double x) { return std::exp(x); }, -80,
         80},
        {"atan2(x, 1)", [](float x) { return Mathf::Atan2(x, 1); },
         [](double x) { return std::atan2(x, 1.0); }, -50, 50},
        {"atan2(1, x)", [](float x) { return Mathf::Atan2(1, x); },
         [](double x) { return std::atan2(1.0, x); }, -50, 50},
        {"atan2(-1, x)", [](float x) { return Mathf::Atan2(-1, x); },
         [](double x) { return std::atan2(-1.0, x); }, -50, 50},
    };
    for (const auto& c : cases)
        EXPECT_LT(WorstUlps(c.ours, c.exact, c.from, c.to, 200000), 4.0) << c.name;
}

TEST(PortableMath, DegreesAreExactAtQuarterTurnsAndMatchRadiansBetween) {
    for (float d = -1080; d <= 1080; d += 90) {
        float s, c;
        Mathf::SinCosDeg(d, s, c);
        long q = (static_cast<long>(d) / 90 % 4 + 4) % 4;
        const float sines[] = {0, 1, 0, -1}, cosines[] = {1, 0, -1, 0};
        EXPECT_EQ(s, sines[q]) << d;
        EXPECT_EQ(c, cosines[q]) << d;
    }
    for (float d = -720; d <= 720; d += 0.37f) {
        float s, c;
        Mathf::SinCosDeg(d, s, c);
        EXPECT_NEAR(s, std::sin(d * M_PI / 180), 3e-7) << d;
        EXPECT_NEAR(c, std::cos(d * M_PI / 180), 3e-7) << d;
    }
}

TEST(PortableMath, SpecialValuesFollowTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float y, x;
    };
    const Case atan2Cases[] = {{0.f, 0.f},   {-0.f, 0.f}, {0.f, -0.f}, {-0.f, -0.f},
                               {1, 0},       {-1, 0},     {0, -1},     {-0.f, -1},
                               {inf, 1},     {1, inf},    {1, -inf},   {inf, inf},
                               {-inf, -inf}, {2, -3},     {-2, 3},     {1e-30f, 1e30f}};
    for (auto [y, x] : atan2Cases) {
        float want = std::atan2(y, x), got = Mathf::Atan2(y, x);
        EXPECT_NEAR(got, want, 4e-7f) << y << ", " << x;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << ", " << x;
    }
    EXPECT_TRUE(std::isnan(Mathf::Atan2(nan, 1)));
    EXPECT_TRUE(std::isnan(Mathf::Sin(inf)));
    EXPECT_TRUE(std::isnan(Mathf::Cos(nan)));
    EXPECT_TRUE(std::isnan(Mathf::Asin(1.0001f)));
    EXPECT_EQ(Mathf::Asin(1), static_cast<float>(M_PI / 2));
    EXPECT_EQ(Mathf::Atan2(1, 0), static_cast<float>(M_PI / 2));
    EXPECT_EQ(Mathf::Atan2(0, -1), static_cast<float>(M_PI));
    EXPECT_EQ(Mathf::Asin(-0.f), -0.f);
    EXPECT_TRUE(std::signbit(Mathf::Asin(-0.f)));
    EXPECT_EQ(Mathf::Exp(0), 1.0f);
    EXPECT_EQ(Mathf::Exp(100), inf);
    EXPECT_EQ(Mathf::Exp(-200), 0.0f);
    EXPECT_EQ(Mathf::Sin(0), 0.0f);
    EXPECT_EQ(Mathf::Cos(0), 1.0f);
}

// The bits of a long sweep, pinned: every architecture must give these exact values. A C
// library call or a fused multiply-add slipping into the functions changes the sum.
TEST(PortableMath, GivesTheSameBitsOnEveryMachine) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](float f) {
        h ^= Bits(f);
        h *= 1099511628211ull;
    };
    for (int i = 0; i < 20000; ++i) {
        volatile float x = -50.0f + static_cast<float>(i) * 0.005f;
        float s, c;
        Mathf::SinCos(x, s, c);
        mix(s);
        mix(c);
        Mathf::SinCosDeg(x * 7.3f, s, c);
        mix(s);
        mix(c);
        mix(Mathf::Atan2(x, 1.5f - x * 0.25f));
        mix(Mathf::Asin(x / 50.0f));
        mix(Mathf::Exp(x * 0.5f));
    }
    EXPECT_EQ(h, 0xc8b331fe6ce76c80ull) << std::hex << h;
}

// Box2D's b2Rot and b2Rot::GetAngle compile against the portable functions, not the C
// library's (cmake/box2d_portable_math.h).
TEST(PortableMath, Box2DRotationsUseThePortableFunctions) {
    int differing = 0;
    for (int i = 0; i < 5000; ++i) {
        volatile float a = -20.0f + static_cast<float>(i) * 0.008f;
        b2Rot r(a);
        differing += Bits(r.s) != Bits(Mathf::Sin(a)) || Bits(r.c) != Bits(Mathf::Cos(a)) ||
                     Bits(r.GetAngle()) != Bits(Mathf::Atan2(r.s, r.c));
    }
    EXPECT_EQ(differing, 0);
}
}  // namespace
