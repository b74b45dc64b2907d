// The offscreen rasteriser's four-pixel path against its one-pixel path: the same quads,
// textures, tints and blend modes give the same pixels (within 1 per channel).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/detail/soft_raster.h"

namespace {

struct Canvas {
    std::vector<uint32_t> px;
    SoftRaster::Target t;
    Canvas(int w, int h) : px(size_t(w) * h) {
        t.pixels = px.data();
        t.width = w, t.height = h, t.stride = w;
        t.clipX0 = 0, t.clipY0 = 0, t.clipX1 = w, t.clipY1 = h;
    }
};

int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    return worst;
}

TEST(SoftRaster, FourPixelRowsMatchOnePixelRows) {
    if (!SoftRaster::SimdAvailable()) GTEST_SKIP() << "no SIMD path on this machine";
    std::mt19937 rng(7);
    // A premultiplied texture with transparent, translucent and opaque texels in a sheet.
    const int tw = 37, th = 29;
    std::vector<uint8_t> tex(size_t(tw) * th * 4);
    for (size_t i = 0; i < size_t(tw) * th; ++i) {
        uint8_t a = uint8_t(i % 5 == 0 ? 0 : i % 3 == 0 ? 255 : rng() & 255);
        for (int c = 0; c < 3; ++c) tex[i * 4 + c] = uint8_t((rng() & 255) * a / 255);
        tex[i * 4 + 3] = a;
    }
    SoftRaster::Texture texture{tex.data(), tw, th, tw * 4, 2, 3, 33, 27};
    std::uniform_real_distribution<float> pos(-40, 200), size(3, 160), turn(0, 6.2832f), unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        Canvas a(173, 151), b(173, 151);
        SoftRaster::Rgba8 bg{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
        SoftRaster::Clear(a.t, bg);
        SoftRaster::Clear(b.t, bg);
        for (int q = 0; q < 6; ++q) {
            float w = size(rng), h = size(rng), r = turn(rng);
            Affine2D m{std::cos(r) * w, std::sin(r) * w, -std::sin(r) * h, std::cos(r) * h, pos(rng), pos(rng)};
            bool textured = rng() % 4 != 0, additive = rng() % 3 == 0;
            SoftRaster::Rgba8 tint = rng() % 2 ? SoftRaster::Rgba8{255, 255, 255, 255}
                                               : SoftRaster::Rgba8{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()),
                                                                   uint8_t(rng())};
            float u0 = 2 + unit(rng) * 10, v0 = 3 + unit(rng) * 10, u1 = 20 + unit(rng) * 13, v1 = 15 + unit(rng) * 12;
            SoftRaster::SetSimd(true);
            SoftRaster::Quad(a.t, m, textured ? &texture : nullptr, u0, v0, u1, v1, tint, additive);
            SoftRaster::SetSimd(false);
            SoftRaster::Quad(b.t, m, textured ? &texture : nullptr, u0, v0, u1, v1, tint, additive);
        }
        ASSERT_LE(MaxChannelDifference(a.px, b.px), 1) << "trial " << trial;
    }
    SoftRaster::SetSimd(true);
}

}  // namespace
