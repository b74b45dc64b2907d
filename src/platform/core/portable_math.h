// Sine, cosine, arc tangent, arc sine and exponential in plain float arithmetic, the same
// bits on every processor. The C library's versions differ between architectures (and
// between code paths chosen at run time on one), so a replay that clears a stage on the
// desktop could fail on a phone. Everything the simulation computes (the engine, the game
// and Box2D, see cmake/box2d_portable_math.h) goes through these instead.
//
// Each is a short polynomial after an exact or Cody-Waite range reduction, within about two
// units in the last place of the C library's results. Only +, -, *, /, sqrt, floor and ldexp
// are used, which IEEE 754 defines to the bit; the project compiles with -ffp-contract=off so
// no compiler fuses a multiply and an add on one machine and not on another.
#pragma once

#include <cmath>
#include <limits>

namespace Mathf {
namespace detail {
// The polynomials on the reduced argument r, |r| <= pi/4.
inline float SinPoly(float r) {
    float z = r * r;
    return ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
}
inline float CosPoly(float r) {
    float z = r * r;
    return ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z *
               z -
           0.5f * z + 1.0f;
}
// (sin, cos) of r + quadrant * pi/2.
inline void FromQuadrant(float r, long quadrant, float& s, float& c) {
    float ps = SinPoly(r), pc = CosPoly(r);
    switch (quadrant & 3) {
        case 0:
            s = ps, c = pc;
            break;
        case 1:
            s = pc, c = -ps;
            break;
        case 2:
            s = -ps, c = -pc;
            break;
        default:
            s = -pc, c = ps;
            break;
    }
}
// pi, pi/2 and pi/4 as a float and the float nearest to what it leaves out.
constexpr float kPiHi = 3.14159274f, kPiLo = -8.74227766e-8f;
constexpr float kHalfPiHi = 1.57079637f, kHalfPiLo = -4.37113883e-8f;
constexpr float kQuarterPiHi = 0.785398185f, kQuarterPiLo = -2.18556942e-8f;
// atan(t) for 0 <= t <= 1.
inline float AtanUnit(float t) {
    float hi = 0, lo = 0;
    if (t > 0.41421356f) {  // tan(pi/8): fold onto [-tan(pi/8), tan(pi/8)] around pi/4
        hi = kQuarterPiHi, lo = kQuarterPiLo;
        t = (t - 1) / (t + 1);
    }
    float z = t * t;
    float p = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z -
               3.33329491539e-1f) *
              z * t;
    return hi + ((p + lo) + t);
}
}  // namespace detail

// sin and cos of an angle in radians at once.
inline void SinCos(float radians, float& s, float& c) {
    if (!std::isfinite(radians)) {
        s = c = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    // Quadrant j, then r = x - j * pi/2 with pi/2 split in three parts whose products with
    // j are exact (Cody-Waite), so r keeps its bits for any angle a game turns through.
    float j = std::floor(radians * 0.63661977f + 0.5f);
    float r =
        ((radians - j * 1.5703125f) - j * 4.837512969970703125e-4f) - j * 7.549789954891882e-8f;
    detail::FromQuadrant(r, static_cast<long>(std::fmod(j, 4.0f)), s, c);
}
inline float Sin(float radians) {
    float s, c;
    SinCos(radians, s, c);
    return s;
}
inline float Cos(float radians) {
    float s, c;
    SinCos(radians, s, c);
    return c;
}

// sin and cos of an angle in degrees. The reduction by whole quarter turns is exact, so a
// multiple of 90 degrees gives exactly 0 and +-1.
inline void SinCosDeg(float degrees, float& s, float& c) {
    if (!std::isfinite(degrees)) {
        s = c = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    float d = std::fmod(degrees, 360.0f);  // exact
    if (d < 0) d += 360.0f;                // exact or rounding onto 360, which folds below
    float j = std::floor(d / 90.0f + 0.5f);
    float r = d - j * 90.0f;  // exact: d lies within a factor of two of j * 90
    detail::FromQuadrant(r * (3.14159265f / 180.0f), static_cast<long>(j), s, c);
}

// atan2 with the C library's quadrants and signed zeros.
inline float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
    using namespace detail;
    float ax = std::fabs(x), ay = std::fabs(y), a;
    if (ay == 0) {
        a = std::signbit(x) ? kPiHi : 0;
    } else if (ax == 0) {
        a = kHalfPiHi;
    } else if (std::isinf(ax) && std::isinf(ay)) {
        a = std::signbit(x) ? 3 * kQuarterPiHi : kQuarterPiHi;
    } else {
        a = ay <= ax ? AtanUnit(ay / ax) : (kHalfPiHi - AtanUnit(ax / ay)) + kHalfPiLo;
        if (std::signbit(x)) a = (kPiHi - a) + kPiLo;
    }
    return std::copysign(a, y);
}

// asin, NaN outside [-1, 1].
inline float Asin(float v) {
    float a = std::fabs(v);
    if (!(a <= 1)) return std::numeric_limits<float>::quiet_NaN();
    if (a < 1e-4f) return v;
    float z, s;
    bool far = a > 0.5f;
    if (far) {  // asin(a) = pi/2 - 2 asin(sqrt((1 - a) / 2))
        z = 0.5f * (1 - a);
        s = std::sqrt(z);
    } else {
        z = a * a;
        s = a;
    }
    float p = ((((4.2163199048e-2f * z + 2.4181311049e-2f) * z + 4.5470025998e-2f) * z +
                7.4953002686e-2f) *
                   z +
               1.6666752422e-1f) *
                  z * s +
              s;
    if (far) p = (detail::kHalfPiHi - (p + p)) + detail::kHalfPiLo;
    return std::copysign(p, v);
}

// e to the power x.
inline float Exp(float x) {
    if (std::isnan(x)) return x;
    if (x > 88.7228f) return std::numeric_limits<float>::infinity();
    if (x < -103.97f) return 0;
    // x = n ln2 + r, ln2 in two parts so that n * the first is exact.
    float n = std::floor(x * 1.44269504f + 0.5f);
    float r = (x - n * 0.693359375f) + n * 2.12194440e-4f;
    float z = r * r;
    float p = (((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r +
                 4.1665795894e-2f) *
                    r +
                1.6666665459e-1f) *
                   r +
               5.0000001201e-1f) *
                  z +
              r + 1;
    return std::ldexp(p, static_cast<int>(n));
}
}  // namespace Mathf
