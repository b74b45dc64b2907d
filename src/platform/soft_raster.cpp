// The offscreen rasteriser. SDL's own software renderer samples nearest-neighbour and is
// slow for scaled and rotated quads; this one filters bilinearly in premultiplied alpha
// (no dark fringes around sprites) and walks each quad row by row.
#include "platform/detail/soft_raster.h"

#include <algorithm>
#include <cmath>

namespace SoftRaster {
namespace {
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Premultiplied source pixel.
struct Src {
    uint32_t r, g, b, a;
};

// Bilinear sample at texel coordinates (u, v) in 16.16 fixed point, clamped to the box.
inline Src SampleFixed(const Texture& t, int32_t u, int32_t v) {
    int32_t x = std::clamp(u - 32768, t.boxX0 << 16, (t.boxX1 - 1) << 16);
    int32_t y = std::clamp(v - 32768, t.boxY0 << 16, (t.boxY1 - 1) << 16);
    int ix = x >> 16, iy = y >> 16;
    uint32_t fx = (uint32_t(x) >> 8) & 255, fy = (uint32_t(y) >> 8) & 255;
    int ix1 = ix + (ix + 1 < t.boxX1), iy1 = iy + (iy + 1 < t.boxY1);
    const uint8_t* r0 = t.rgba + size_t(iy) * t.pitch;
    const uint8_t* r1 = t.rgba + size_t(iy1) * t.pitch;
    const uint8_t* p0 = r0 + ix * 4;
    const uint8_t* p1 = r0 + ix1 * 4;
    const uint8_t* p2 = r1 + ix * 4;
    const uint8_t* p3 = r1 + ix1 * 4;
    if ((p0[3] | p1[3] | p2[3] | p3[3]) == 0) return {0, 0, 0, 0};
    if ((p0[3] & p1[3] & p2[3] & p3[3]) == 255) {
        // Opaque inside a picture (the common case): plain bilinear colour.
        uint32_t w0 = (256 - fx) * (256 - fy), w1 = fx * (256 - fy), w2 = (256 - fx) * fy,
                 w3 = fx * fy;
        return {(w0 * p0[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0]) >> 16,
                (w0 * p0[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1]) >> 16,
                (w0 * p0[2] + w1 * p1[2] + w2 * p2[2] + w3 * p3[2]) >> 16, 255};
    }
    // Weights sum to 65536; weighting by alpha filters in premultiplied space (sums fit 32 bits).
    uint32_t w0 = (256 - fx) * (256 - fy) * p0[3], w1 = fx * (256 - fy) * p1[3];
    uint32_t w2 = (256 - fx) * fy * p2[3], w3 = fx * fy * p3[3];
    uint32_t sa = w0 + w1 + w2 + w3;
    uint32_t sr = w0 * p0[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0];
    uint32_t sg = w0 * p0[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1];
    uint32_t sb = w0 * p0[2] + w1 * p1[2] + w2 * p2[2] + w3 * p3[2];
    return {Div255(sr >> 16), Div255(sg >> 16), Div255(sb >> 16), sa >> 16};
}

inline Src Sample(const Texture& t, float u, float v) {
    return SampleFixed(t, int32_t(u * 65536.f), int32_t(v * 65536.f));
}

inline void Put(uint32_t& dst, Src s, Rgba8 c, bool additive) {
    if (s.a == 255 && !additive && (c.r & c.g & c.b & c.a) == 255) {
        dst = 0xFF000000u | (s.r << 16) | (s.g << 8) | s.b;
        return;
    }
    // Tint: colour times the vertex colour, alpha times its alpha (still premultiplied).
    uint32_t a = s.a, r = s.r, g = s.g, b = s.b;
    if ((c.r & c.g & c.b & c.a) != 255) {
        a = Div255(s.a * c.a);
        if (a == 0) return;
        r = Div255(Div255(s.r * c.r) * c.a), g = Div255(Div255(s.g * c.g) * c.a),
        b = Div255(Div255(s.b * c.b) * c.a);
    }
    uint32_t dr = (dst >> 16) & 255, dg = (dst >> 8) & 255, db = dst & 255, da = dst >> 24;
    if (additive) {
        dr = std::min(255u, dr + r);
        dg = std::min(255u, dg + g);
        db = std::min(255u, db + b);
    } else {
        uint32_t k = 255 - a;
        dr = r + Div255(dr * k);
        dg = g + Div255(dg * k);
        db = b + Div255(db * k);
        da = a + Div255(da * k);
    }
    dst = (std::min(255u, da) << 24) | (std::min(255u, dr) << 16) | (std::min(255u, dg) << 8) |
          std::min(255u, db);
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
    const Src solid{255, 255, 255, 255};
    for (int y = y0; y < y1; ++y) {
        float py = float(y) + 0.5f;
        // s, t (unit square) at x = 0 of this row's pixel centres, and their steps per pixel.
        float s0 = inv.a * 0.5f + inv.c * py + inv.tx, t0 = inv.b * 0.5f + inv.d * py + inv.ty;
        float lo = float(t.clipX0), hi = float(t.clipX1);
        Range(s0, inv.a, lo, hi);
        Range(t0, inv.b, lo, hi);
        if (lo >= hi) continue;
        int xa = std::max(t.clipX0, int(std::ceil(lo - 1e-4f))),
            xb = std::min(t.clipX1, int(std::ceil(hi - 1e-4f)));
        uint32_t* row = t.pixels + size_t(y) * t.stride;
        if (!tex) {
            for (int x = xa; x < xb; ++x) Put(row[x], solid, c, additive);
            continue;
        }
        // Texel coordinates are linear along the row: step them in fixed point.
        float du = (u1 - u0), dv = (v1 - v0);
        float sa = std::clamp(s0 + inv.a * float(xa), 0.f, 1.f),
              ta = std::clamp(t0 + inv.b * float(xa), 0.f, 1.f);
        int32_t u = int32_t((u0 + du * sa) * 65536.f), v = int32_t((v0 + dv * ta) * 65536.f);
        int32_t stepU = int32_t(du * inv.a * 65536.f), stepV = int32_t(dv * inv.b * 65536.f);
        for (int x = xa; x < xb; ++x, u += stepU, v += stepV) {
            Src px = SampleFixed(*tex, u, v);
            if (px.a) Put(row[x], px, c, additive);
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
            Src s{255, 255, 255, 255};
            if (tex)
                s = Sample(*tex, wa * a.uv.x + wb * b.uv.x + wc * c.uv.x,
                           wa * a.uv.y + wb * b.uv.y + wc * c.uv.y);
            Put(row[x], s, col, additive);
        }
    }
}
}  // namespace SoftRaster
