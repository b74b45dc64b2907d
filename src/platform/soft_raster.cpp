// The offscreen rasteriser. SDL's own software renderer samples nearest-neighbour and is
// slow for scaled and rotated quads; this one filters bilinearly on premultiplied pixels
// (no dark fringes around sprites), two channels per 32-bit operation, row by row.
#include "platform/detail/soft_raster.h"

#include <algorithm>
#include <cmath>

namespace SoftRaster {
namespace {
constexpr uint32_t kLanes = 0x00FF00FFu;

// Both 8-bit lanes of `x` (bits 0-7 and 16-23) times f/256, f in 0..256.
inline uint32_t Scale2(uint32_t x, uint32_t f) { return (((x & kLanes) * f) >> 8) & kLanes; }

// a + (b - a) * f / 256 for the four channels of two packed pixels.
inline uint32_t Lerp4(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t lo = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
    uint32_t hi = ((((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f)) & ~kLanes;
    return lo | hi;
}

// Bilinear sample at texel coordinates (u, v) in 16.16 fixed point, clamped to the box.
// Result: premultiplied, bytes R, G, B, A from the low end (the texture's layout).
inline uint32_t SampleFixed(const Texture& t, int32_t u, int32_t v) {
    int32_t x = std::clamp(u - 32768, t.boxX0 << 16, (t.boxX1 - 1) << 16);
    int32_t y = std::clamp(v - 32768, t.boxY0 << 16, (t.boxY1 - 1) << 16);
    int ix = x >> 16, iy = y >> 16;
    uint32_t fx = (uint32_t(x) >> 8) & 255, fy = (uint32_t(y) >> 8) & 255;
    int ix1 = ix + (ix + 1 < t.boxX1), iy1 = iy + (iy + 1 < t.boxY1);
    const auto* r0 = reinterpret_cast<const uint32_t*>(t.rgba + size_t(iy) * t.pitch);
    const auto* r1 = reinterpret_cast<const uint32_t*>(t.rgba + size_t(iy1) * t.pitch);
    return Lerp4(Lerp4(r0[ix], r0[ix1], fx), Lerp4(r1[ix], r1[ix1], fx), fy);
}

inline uint32_t SampleAt(const Texture& t, float u, float v) {
    return SampleFixed(t, int32_t(u * 65536.f), int32_t(v * 65536.f));
}

// Texture layout (R low) to the target's (B low): swap R and B.
inline uint32_t ToTarget(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

// Clamps each 16-bit lane (holding up to 511) to 255.
inline uint32_t Saturate2(uint32_t x) {
    uint32_t over = x & 0x01000100u;
    return (x | (over - (over >> 8))) & kLanes;
}

// A tint, premultiplied and packed like the target (B low), as factors 0..256.
struct Tint {
    bool white;
    uint32_t r, g, b, a;
};
inline Tint MakeTint(Rgba8 c) {
    auto f = [](uint32_t v) { return v + (v >> 7); };  // 0..255 -> 0..256
    uint32_t a = f(c.a);
    return {(c.r & c.g & c.b & c.a) == 255, (f(c.r) * a) >> 8, (f(c.g) * a) >> 8, (f(c.b) * a) >> 8,
            a};
}

// `src` premultiplied in the target's layout.
inline void Put(uint32_t& dst, uint32_t src, const Tint& t, bool additive) {
    if (!t.white) {
        uint32_t b = src & 0xFF, g = (src >> 8) & 0xFF, r = (src >> 16) & 0xFF, a = src >> 24;
        src = ((a * t.a) >> 8) << 24 | ((r * t.r) >> 8) << 16 | ((g * t.g) >> 8) << 8 |
              ((b * t.b) >> 8);
    }
    uint32_t a = src >> 24;
    if (a == 0 && !additive) return;
    if (additive) {
        uint32_t lo = Saturate2((dst & kLanes) + (src & kLanes));
        uint32_t hi = Saturate2(((dst >> 8) & kLanes) + ((src >> 8) & kLanes));
        dst = lo | (hi << 8) | 0xFF000000u;
        return;
    }
    if (a == 255) {
        dst = src;
        return;
    }
    uint32_t k = 256 - (a + (a >> 7));
    uint32_t lo = Saturate2((src & kLanes) + Scale2(dst, k));
    uint32_t hi = Saturate2(((src >> 8) & kLanes) + Scale2(dst >> 8, k));
    dst = lo | (hi << 8);
}

// The x range of a row where 0 <= f0 + df * x < 1.
inline void Range(float f0, float df, float& lo, float& hi) {
    if (std::fabs(df) < 1e-12f) {
        if (f0 < 0 || f0 >= 1) lo = 1, hi = 0;
        return;
    }
    float a = -f0 / df, b = (1 - f0) / df;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}
}  // namespace

void Clear(Target& t, Rgba8 c) {
    uint32_t v = (255u << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    for (int y = t.clipY0; y < t.clipY1; ++y)
        std::fill(t.pixels + size_t(y) * t.stride + t.clipX0,
                  t.pixels + size_t(y) * t.stride + t.clipX1, v);
}

void Quad(Target& t, const Affine2D& m, const Texture* tex, float u0, float v0, float u1, float v1,
          Rgba8 c, bool additive) {
    if (c.a == 0 || std::fabs(m.Determinant()) < 1e-9f) return;
    Vector2 q[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({1, 1}), m.Apply({0, 1})};
    float minY = q[0].y, maxY = q[0].y;
    for (auto& p : q) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    int y0 = std::max(t.clipY0, int(std::floor(minY))),
        y1 = std::min(t.clipY1, int(std::ceil(maxY)));
    if (y0 >= y1) return;
    Affine2D inv = m.Inverse();
    Tint tint = MakeTint(c);
    for (int y = y0; y < y1; ++y) {
        float py = float(y) + 0.5f;
        // s, t (unit square) at x = 0 of this row's pixel centres, and their steps per pixel.
        float s0 = inv.a * 0.5f + inv.c * py + inv.tx, t0 = inv.b * 0.5f + inv.d * py + inv.ty;
        float lo = float(t.clipX0), hi = float(t.clipX1);
        Range(s0, inv.a, lo, hi);
        Range(t0, inv.b, lo, hi);
        if (lo >= hi) continue;
        int xa = std::max(t.clipX0, int(std::ceil(lo - 1e-4f)));
        int xb = std::min(t.clipX1, int(std::ceil(hi - 1e-4f)));
        uint32_t* row = t.pixels + size_t(y) * t.stride;
        if (!tex) {
            for (int x = xa; x < xb; ++x) Put(row[x], 0xFFFFFFFFu, tint, additive);
            continue;
        }
        // Texel coordinates are linear along the row: step them in fixed point.
        float du = (u1 - u0), dv = (v1 - v0);
        float sa = std::clamp(s0 + inv.a * float(xa), 0.f, 1.f),
              ta = std::clamp(t0 + inv.b * float(xa), 0.f, 1.f);
        int32_t u = int32_t((u0 + du * sa) * 65536.f), v = int32_t((v0 + dv * ta) * 65536.f);
        int32_t stepU = int32_t(du * inv.a * 65536.f), stepV = int32_t(dv * inv.b * 65536.f);
        for (int x = xa; x < xb; ++x, u += stepU, v += stepV) {
            uint32_t px = SampleFixed(*tex, u, v);
            if (px >> 24) Put(row[x], ToTarget(px), tint, additive);
        }
    }
}

void Triangle(Target& t, const Corner& a, const Corner& b, const Corner& c, const Texture* tex,
              bool additive) {
    float area = (b.p.x - a.p.x) * (c.p.y - a.p.y) - (b.p.y - a.p.y) * (c.p.x - a.p.x);
    if (std::fabs(area) < 1e-6f) return;
    int x0 = std::max(t.clipX0, int(std::floor(std::min({a.p.x, b.p.x, c.p.x}))));
    int x1 = std::min(t.clipX1, int(std::ceil(std::max({a.p.x, b.p.x, c.p.x}))));
    int y0 = std::max(t.clipY0, int(std::floor(std::min({a.p.y, b.p.y, c.p.y}))));
    int y1 = std::min(t.clipY1, int(std::ceil(std::max({a.p.y, b.p.y, c.p.y}))));
    auto edge = [](Vector2 p, Vector2 q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = t.pixels + size_t(y) * t.stride;
        for (int x = x0; x < x1; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float wa = edge(b.p, c.p, px, py) / area, wb = edge(c.p, a.p, px, py) / area,
                  wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            auto mix = [&](uint8_t ka, uint8_t kb, uint8_t kc) {
                return uint8_t(std::clamp(wa * ka + wb * kb + wc * kc + 0.5f, 0.f, 255.f));
            };
            Rgba8 col{mix(a.c.r, b.c.r, c.c.r), mix(a.c.g, b.c.g, c.c.g), mix(a.c.b, b.c.b, c.c.b),
                      mix(a.c.a, b.c.a, c.c.a)};
            uint32_t s = 0xFFFFFFFFu;
            if (tex)
                s = ToTarget(SampleAt(*tex, wa * a.uv.x + wb * b.uv.x + wc * c.uv.x,
                                      wa * a.uv.y + wb * b.uv.y + wc * c.uv.y));
            Put(row[x], s, MakeTint(col), additive);
        }
    }
}
}  // namespace SoftRaster
