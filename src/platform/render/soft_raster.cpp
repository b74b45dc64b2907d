// The offscreen rasteriser. SDL's own software renderer samples nearest-neighbour and is
// slow for scaled and rotated quads; this one filters bilinearly on premultiplied pixels
// (no dark fringes around sprites), two channels per 32-bit operation, row by row.
#include "platform/render/detail/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define SUNRISE_SOFT_RASTER_SSE2 1
#endif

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

bool g_simd = true;
bool g_axisAligned = true;

#if SUNRISE_SOFT_RASTER_SSE2
// Four 16.16 texel coordinates clamped to [lo, hi].
inline __m128i Clamp4(__m128i x, __m128i lo, __m128i hi) {
    __m128i below = _mm_cmplt_epi32(x, lo), above = _mm_cmpgt_epi32(x, hi);
    x = _mm_or_si128(_mm_and_si128(below, lo), _mm_andnot_si128(below, x));
    return _mm_or_si128(_mm_and_si128(above, hi), _mm_andnot_si128(above, x));
}

// a * (256 - f) + b * f >> 8 on 16-bit lanes (values 0..255, f 0..255): exact in unsigned
// 16-bit arithmetic, like the scalar Lerp4.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i f) {
    __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
}

// Blends two premultiplied source pixels (16-bit lanes, target order B, G, R, A) over two
// destination pixels.
inline __m128i Blend2(__m128i src, __m128i dst, bool additive) {
    if (additive) {
        __m128i out = _mm_adds_epu16(dst, src);
        return _mm_or_si128(out, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    }
    // k = 256 - (a + (a >> 7)) per pixel, spread over its four lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
    __m128i k = _mm_sub_epi16(_mm_set1_epi16(256), _mm_add_epi16(a, _mm_srli_epi16(a, 7)));
    return _mm_adds_epu16(src, _mm_srli_epi16(_mm_mullo_epi16(dst, k), 8));
}

// One row of a textured quad, four pixels at a time; returns how far it got.
int TexturedRow4(uint32_t* row, int xa, int xb, const Texture& t, int32_t u, int32_t v,
                 int32_t stepU, int32_t stepV, const Tint& tint, bool additive) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i loX = _mm_set1_epi32(t.boxX0 << 16), hiX = _mm_set1_epi32((t.boxX1 - 1) << 16);
    const __m128i loY = _mm_set1_epi32(t.boxY0 << 16), hiY = _mm_set1_epi32((t.boxY1 - 1) << 16);
    const __m128i tintLanes =
        _mm_set_epi16(int16_t(tint.a), int16_t(tint.r), int16_t(tint.g), int16_t(tint.b),
                      int16_t(tint.a), int16_t(tint.r), int16_t(tint.g), int16_t(tint.b));
    alignas(16) int32_t ux[4], vy[4];
    int x = xa;
    for (; x + 4 <= xb; x += 4, u += 4 * stepU, v += 4 * stepV) {
        for (int i = 0; i < 4; ++i) ux[i] = u + i * stepU, vy[i] = v + i * stepV;
        __m128i uu = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(ux)),
                                   _mm_set1_epi32(32768));
        __m128i vv = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(vy)),
                                   _mm_set1_epi32(32768));
        uu = Clamp4(uu, loX, hiX);
        vv = Clamp4(vv, loY, hiY);
        alignas(16) int32_t cx[4], cy[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cx), uu);
        _mm_store_si128(reinterpret_cast<__m128i*>(cy), vv);
        alignas(16) uint32_t p00[4], p01[4], p10[4], p11[4];
        alignas(16) uint16_t fx[8], fy[8];
        for (int i = 0; i < 4; ++i) {
            int ix = cx[i] >> 16, iy = cy[i] >> 16;
            int ix1 = ix + (ix + 1 < t.boxX1), iy1 = iy + (iy + 1 < t.boxY1);
            const auto* r0 = reinterpret_cast<const uint32_t*>(t.rgba + size_t(iy) * t.pitch);
            const auto* r1 = reinterpret_cast<const uint32_t*>(t.rgba + size_t(iy1) * t.pitch);
            p00[i] = r0[ix], p01[i] = r0[ix1], p10[i] = r1[ix], p11[i] = r1[ix1];
            uint16_t fxi = uint16_t((uint32_t(cx[i]) >> 8) & 255),
                     fyi = uint16_t((uint32_t(cy[i]) >> 8) & 255);
            fx[(i & 1) * 4 + 0] = fx[(i & 1) * 4 + 1] = fx[(i & 1) * 4 + 2] = fx[(i & 1) * 4 + 3] =
                fxi;
            fy[(i & 1) * 4 + 0] = fy[(i & 1) * 4 + 1] = fy[(i & 1) * 4 + 2] = fy[(i & 1) * 4 + 3] =
                fyi;
            if (i & 1) {
                // Pixels i - 1 and i: filter and blend as one pair.
                __m128i fxv = _mm_load_si128(reinterpret_cast<const __m128i*>(fx));
                __m128i fyv = _mm_load_si128(reinterpret_cast<const __m128i*>(fy));
                auto pair = [&](const uint32_t* p) {
                    return _mm_unpacklo_epi8(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i - 1)), zero);
                };
                __m128i top = Lerp16(pair(p00), pair(p01), fxv);
                __m128i bottom = Lerp16(pair(p10), pair(p11), fxv);
                __m128i src = Lerp16(top, bottom, fyv);
                // Texture order R, G, B, A to the target's B, G, R, A.
                src = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xC6), 0xC6);
                if (!tint.white) src = _mm_srli_epi16(_mm_mullo_epi16(src, tintLanes), 8);
                uint32_t* d = row + x + i - 1;
                __m128i dst =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero);
                __m128i out = _mm_packus_epi16(Blend2(src, dst, additive), zero);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
            }
        }
    }
    return x;
}

// One row of a solid quad, two pixels at a time.
int SolidRow4(uint32_t* row, int xa, int xb, const Tint& tint, bool additive) {
    const __m128i zero = _mm_setzero_si128();
    __m128i src = _mm_set_epi16(int16_t((255 * tint.a) >> 8), int16_t((255 * tint.r) >> 8),
                                int16_t((255 * tint.g) >> 8), int16_t((255 * tint.b) >> 8),
                                int16_t((255 * tint.a) >> 8), int16_t((255 * tint.r) >> 8),
                                int16_t((255 * tint.g) >> 8), int16_t((255 * tint.b) >> 8));
    if (tint.white) src = _mm_set1_epi16(255);
    int x = xa;
    for (; x + 2 <= xb; x += 2) {
        uint32_t* d = row + x;
        __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                         _mm_packus_epi16(Blend2(src, dst, additive), zero));
    }
    return x;
}
#endif

// An axis-aligned textured quad: every row samples the same columns, so their texel
// indices and weights are worked out once, and each texture row is filtered across once
// and kept while the next output row still needs it (up to 1:1, neighbouring output rows
// share texture rows). Same arithmetic, in the same order, as the general path.
void AxisAlignedQuad(Target& t, const Texture& tex, int y0, int y1, int xa, int xb, int32_t u,
                     int32_t stepU, float v0, float dv, const Affine2D& inv, const Tint& tint,
                     bool additive) {
    thread_local std::vector<int32_t> colX, colX1;
    thread_local std::vector<uint32_t> colF, rows[2];
    thread_local std::vector<uint64_t> colF4;  // colF in four 16-bit lanes (SSE2 filtering)
    int n = xb - xa;
    colX.resize(size_t(n)), colX1.resize(size_t(n)), colF.resize(size_t(n));
    bool whole = true;   // texels land on pixels: no horizontal filtering
    bool direct = true;  // ... and on consecutive pixels: texture rows are read as they are
    for (int i = 0; i < n; ++i, u += stepU) {
        int32_t x = std::clamp(u - 32768, tex.boxX0 << 16, (tex.boxX1 - 1) << 16);
        int ix = x >> 16;
        colX[size_t(i)] = ix;
        colX1[size_t(i)] = ix + (ix + 1 < tex.boxX1);
        colF[size_t(i)] = (uint32_t(x) >> 8) & 255;
        whole = whole && colF[size_t(i)] == 0;
        direct = direct && whole && ix == colX[0] + i;
    }
    // One texel stretched over the quad (a solid nine-slice centre): one row serves all.
    const bool single = tex.boxX1 - tex.boxX0 == 1 && tex.boxY1 - tex.boxY0 == 1;
    const uint32_t* texel = reinterpret_cast<const uint32_t*>(
        tex.rgba + size_t(tex.boxY0) * tex.pitch + size_t(tex.boxX0) * 4);
    // Untinted opaque texels replace the target: blending them would give the same bytes.
    const bool replace =
        tint.white && !additive && (tex.opaque || (single && (*texel >> 24) == 255));
    if (single) direct = false;
    int key[2] = {-1, -1};
#if SUNRISE_SOFT_RASTER_SSE2
    bool lanesReady = false;  // colF4 filled for this run of columns
#endif
    for (auto& r : rows) r.resize(size_t(n));
    // The texture row `iy` filtered at the columns; `other` is the row not to evict.
    auto filtered = [&](int iy, int other) -> const uint32_t* {
        if (direct)
            return reinterpret_cast<const uint32_t*>(tex.rgba + size_t(iy) * tex.pitch) + colX[0];
        for (int k = 0; k < 2; ++k)
            if (key[k] == iy) return rows[k].data();
        int k = key[0] == other ? 1 : 0;
        key[k] = iy;
        const auto* src = reinterpret_cast<const uint32_t*>(tex.rgba + size_t(iy) * tex.pitch);
        uint32_t* out = rows[k].data();
        if (whole) {
            for (int i = 0; i < n; ++i) out[i] = src[colX[size_t(i)]];
            return out;
        }
        int i = 0;
#if SUNRISE_SOFT_RASTER_SSE2
        if (g_simd) {
            if (!lanesReady) {
                colF4.resize(size_t(n));
                for (int j = 0; j < n; ++j)
                    colF4[size_t(j)] = uint64_t(colF[size_t(j)]) * 0x0001000100010001ull;
                lanesReady = true;
            }
            const __m128i zero = _mm_setzero_si128();
            for (; i + 2 <= n; i += 2) {
                __m128i a = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(src[colX[size_t(i)]])),
                                       _mm_cvtsi32_si128(int(src[colX[size_t(i + 1)]]))),
                    zero);
                __m128i b = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(src[colX1[size_t(i)]])),
                                       _mm_cvtsi32_si128(int(src[colX1[size_t(i + 1)]]))),
                    zero);
                __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&colF4[size_t(i)]));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                                 _mm_packus_epi16(Lerp16(a, b, f), zero));
            }
        }
#endif
        for (; i < n; ++i)
            out[i] = Lerp4(src[colX[size_t(i)]], src[colX1[size_t(i)]], colF[size_t(i)]);
        return out;
    };
    for (int y = y0; y < y1; ++y) {
        float py = float(y) + 0.5f;
        float ty = inv.b * 0.5f + inv.d * py + inv.ty;
        if (ty < 0 || ty >= 1) continue;
        float ta = std::clamp(ty + inv.b * float(xa), 0.f, 1.f);
        int32_t v = int32_t((v0 + dv * ta) * 65536.f);
        int32_t cy = std::clamp(v - 32768, tex.boxY0 << 16, (tex.boxY1 - 1) << 16);
        int iy = cy >> 16, iy1 = iy + (iy + 1 < tex.boxY1);
        uint32_t fy = (uint32_t(cy) >> 8) & 255;
        const uint32_t* top = filtered(iy, iy1);
        const uint32_t* bottom = fy ? filtered(iy1, iy) : top;
        uint32_t* row = t.pixels + size_t(y) * t.stride + xa;
        int i = 0;
        if (replace && !fy) {
            if (single) {
                std::fill(row, row + n, ToTarget(*texel));
                continue;
            }
#if SUNRISE_SOFT_RASTER_SSE2
            if (g_simd)
                for (; i + 4 <= n; i += 4) {
                    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
                    const __m128i ga = _mm_set1_epi32(int32_t(0xFF00FF00u)),
                                  low = _mm_set1_epi32(0xFF);
                    __m128i q =
                        _mm_or_si128(_mm_and_si128(p, ga),
                                     _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                  _mm_and_si128(_mm_srli_epi32(p, 16), low)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), q);
                }
#endif
            for (; i < n; ++i) row[i] = ToTarget(top[i]);
            continue;
        }
#if SUNRISE_SOFT_RASTER_SSE2
        if (g_simd) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i fyv = _mm_set1_epi16(int16_t(fy));
            const __m128i tintLanes =
                _mm_set_epi16(int16_t(tint.a), int16_t(tint.r), int16_t(tint.g), int16_t(tint.b),
                              int16_t(tint.a), int16_t(tint.r), int16_t(tint.g), int16_t(tint.b));
            for (; i + 2 <= n; i += 2) {
                auto pair = [&](const uint32_t* p) {
                    return _mm_unpacklo_epi8(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), zero);
                };
                __m128i src = fy ? Lerp16(pair(top), pair(bottom), fyv) : pair(top);
                src = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xC6), 0xC6);
                if (!tint.white) src = _mm_srli_epi16(_mm_mullo_epi16(src, tintLanes), 8);
                __m128i dst = pair(row);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i),
                                 _mm_packus_epi16(Blend2(src, dst, additive), zero));
            }
        }
#endif
        for (; i < n; ++i) {
            uint32_t px = fy ? Lerp4(top[i], bottom[i], fy) : top[i];
            if (px >> 24) Put(row[i], ToTarget(px), tint, additive);
        }
    }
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

bool SimdAvailable() {
#if SUNRISE_SOFT_RASTER_SSE2
    return true;
#else
    return false;
#endif
}

void SetSimd(bool on) { g_simd = on; }
void SetAxisAligned(bool on) { g_axisAligned = on; }

void Clear(Target& t, Rgba8 c) {
    uint32_t v = (255u << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    for (int y = t.clipY0; y < t.clipY1; ++y)
        std::fill(t.pixels + size_t(y) * t.stride + t.clipX0,
                  t.pixels + size_t(y) * t.stride + t.clipX1, v);
}

void Quad(Target& t, const Affine2D& placed, const Texture* tex, float u0, float v0, float u1,
          float v1, Rgba8 c, bool additive) {
    if (c.a == 0 || std::fabs(placed.Determinant()) < 1e-9f) return;
    // A turn far below a thousandth of a pixel across the quad (rounding in the transforms
    // of an unrotated object) is none: such quads take the axis-aligned rows.
    Affine2D m = placed;
    if (std::fabs(m.b) < 1e-6f * std::fabs(m.a) && std::fabs(m.c) < 1e-6f * std::fabs(m.d))
        m.b = m.c = 0;
    Vector2 q[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({1, 1}), m.Apply({0, 1})};
    float minY = q[0].y, maxY = q[0].y;
    for (auto& p : q) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    int y0 = std::max(t.clipY0, int(std::floor(minY))),
        y1 = std::min(t.clipY1, int(std::ceil(maxY)));
    if (y0 >= y1) return;
    Affine2D inv = m.Inverse();
    Tint tint = MakeTint(c);
    if (tex && g_axisAligned && inv.b == 0 && inv.c == 0) {
        // The s range is the same on every row; t depends on the row alone.
        float py0 = float(y0) + 0.5f;
        float s0 = inv.a * 0.5f + inv.c * py0 + inv.tx;
        float lo = float(t.clipX0), hi = float(t.clipX1);
        Range(s0, inv.a, lo, hi);
        if (lo >= hi) return;
        int xa = std::max(t.clipX0, int(std::ceil(lo - 1e-4f)));
        int xb = std::min(t.clipX1, int(std::ceil(hi - 1e-4f)));
        if (xa >= xb) return;
        float du = (u1 - u0), dv = (v1 - v0);
        float sa = std::clamp(s0 + inv.a * float(xa), 0.f, 1.f);
        int32_t u = int32_t((u0 + du * sa) * 65536.f);
        int32_t stepU = int32_t(du * inv.a * 65536.f);
        AxisAlignedQuad(t, *tex, y0, y1, xa, xb, u, stepU, v0, dv, inv, tint, additive);
        return;
    }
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
            int x = xa;
#if SUNRISE_SOFT_RASTER_SSE2
            if (g_simd) x = SolidRow4(row, xa, xb, tint, additive);
#endif
            for (; x < xb; ++x) Put(row[x], 0xFFFFFFFFu, tint, additive);
            continue;
        }
        // Texel coordinates are linear along the row: step them in fixed point.
        float du = (u1 - u0), dv = (v1 - v0);
        float sa = std::clamp(s0 + inv.a * float(xa), 0.f, 1.f),
              ta = std::clamp(t0 + inv.b * float(xa), 0.f, 1.f);
        int32_t u = int32_t((u0 + du * sa) * 65536.f), v = int32_t((v0 + dv * ta) * 65536.f);
        int32_t stepU = int32_t(du * inv.a * 65536.f), stepV = int32_t(dv * inv.b * 65536.f);
        int x = xa;
#if SUNRISE_SOFT_RASTER_SSE2
        if (g_simd) {
            x = TexturedRow4(row, xa, xb, *tex, u, v, stepU, stepV, tint, additive);
            u += (x - xa) * stepU;
            v += (x - xa) * stepV;
        }
#endif
        for (; x < xb; ++x, u += stepU, v += stepV) {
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
