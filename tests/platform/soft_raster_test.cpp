// The offscreen rasteriser's shortcuts against its general path: four-pixel rows against
// one-pixel rows, and axis-aligned quads (column tables, 1:1 rows read in place, opaque
// copies, one-texel fills) against the general sampling; the same quads, textures, tints
// and blend modes give the same pixels (within 1 per channel).
#include "platform/render/detail/soft_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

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
            worst =
                std::max(worst, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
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
            Affine2D m{std::cos(r) * w, std::sin(r) * w, -std::sin(r) * h,
                       std::cos(r) * h, pos(rng),        pos(rng)};
            bool textured = rng() % 4 != 0, additive = rng() % 3 == 0;
            SoftRaster::Rgba8 tint = rng() % 2 ? SoftRaster::Rgba8{255, 255, 255, 255}
                                               : SoftRaster::Rgba8{uint8_t(rng()), uint8_t(rng()),
                                                                   uint8_t(rng()), uint8_t(rng())};
            float u0 = 2 + unit(rng) * 10, v0 = 3 + unit(rng) * 10, u1 = 20 + unit(rng) * 13,
                  v1 = 15 + unit(rng) * 12;
            SoftRaster::SetSimd(true);
            SoftRaster::Quad(a.t, m, textured ? &texture : nullptr, u0, v0, u1, v1, tint, additive);
            SoftRaster::SetSimd(false);
            SoftRaster::Quad(b.t, m, textured ? &texture : nullptr, u0, v0, u1, v1, tint, additive);
        }
        ASSERT_LE(MaxChannelDifference(a.px, b.px), 1) << "trial " << trial;
    }
    SoftRaster::SetSimd(true);
}

// A premultiplied texture with transparent, translucent and opaque texels.
std::vector<uint8_t> MixedTexture(int tw, int th, std::mt19937& rng) {
    std::vector<uint8_t> tex(size_t(tw) * th * 4);
    for (size_t i = 0; i < size_t(tw) * th; ++i) {
        uint8_t a = uint8_t(i % 5 == 0 ? 0 : i % 3 == 0 ? 255 : rng() & 255);
        for (int c = 0; c < 3; ++c) tex[i * 4 + c] = uint8_t((rng() & 255) * a / 255);
        tex[i * 4 + 3] = a;
    }
    return tex;
}

struct AxisCase {
    const char* name;
    float x, y, w, h;      // device pixels; negative sizes mirror
    float u0, v0, u1, v1;  // texel corners
    int clipX0, clipY0, clipX1, clipY1;
};

TEST(SoftRaster, AxisAlignedQuadsMatchTheGeneralPath) {
    std::mt19937 rng(11);
    const int tw = 40, th = 30;
    std::vector<uint8_t> tex = MixedTexture(tw, th, rng);
    std::vector<uint8_t> solid = tex;  // every texel opaque: drawn untinted, it replaces
    for (size_t i = 0; i < solid.size(); i += 4) {
        solid[i + 3] = 255;
        solid[i] = uint8_t(i * 7), solid[i + 1] = uint8_t(i * 13), solid[i + 2] = uint8_t(i * 3);
    }
    // One translucent texel (premultiplied) at (10, 10) of the mixed texture.
    uint8_t* one = &tex[(size_t(10) * tw + 10) * 4];
    one[0] = 60, one[1] = 20, one[2] = 90, one[3] = 140;
    const struct {
        const char* name;
        SoftRaster::Texture texture;
    } textures[] = {
        {"mixed", {tex.data(), tw, th, tw * 4, 3, 2, 36, 28, false}},
        {"opaque", {solid.data(), tw, th, tw * 4, 3, 2, 36, 28, true}},
        // A box of one texel (a solid nine-slice centre), translucent and opaque.
        {"one translucent texel", {tex.data(), tw, th, tw * 4, 10, 10, 11, 11, false}},
        {"one opaque texel", {solid.data(), tw, th, tw * 4, 10, 10, 11, 11, true}},
    };
    const AxisCase cases[] = {
        {"texels on pixels", 10, 12, 33, 26, 3, 2, 36, 28, 0, 0, 120, 90},
        {"texels on pixels at a half-pixel offset", 10.5f, 12.5f, 33, 26, 3, 2, 36, 28, 0, 0, 120,
         90},
        {"slightly enlarged", -4, -3, 34.3f, 27.1f, 3, 28, 36, 2, 0, 0, 120, 90},
        {"enlarged beyond the target", -30, -20, 180, 140, 3, 2, 36, 28, 0, 0, 120, 90},
        {"shrunk", 50, 40, 17, 11, 3, 2, 36, 28, 0, 0, 120, 90},
        {"mirrored both ways", 100, 80, -60, -50, 3, 2, 36, 28, 0, 0, 120, 90},
        {"a slice inside the box", 5, 5, 90, 20, 8, 10, 20, 12, 0, 0, 120, 90},
        {"clipped", -10, -10, 140, 110, 3, 2, 36, 28, 17, 9, 83, 61},
        {"sub-pixel sliver", 30.2f, 40.7f, 0.6f, 33, 3, 2, 36, 28, 0, 0, 120, 90},
    };
    for (const auto& [texName, texture] : textures)
        for (const auto& c : cases)
            for (bool simd : {false, true})
                for (int variant = 0; variant < 4; ++variant) {
                    bool additive = variant == 3;
                    SoftRaster::Rgba8 tint = variant == 0   ? SoftRaster::Rgba8{255, 255, 255, 255}
                                             : variant == 1 ? SoftRaster::Rgba8{200, 90, 40, 255}
                                                            : SoftRaster::Rgba8{255, 255, 255, 130};
                    Affine2D m{c.w, 0, 0, c.h, c.x, c.y};
                    Canvas a(120, 90), b(120, 90);
                    for (Canvas* k : {&a, &b}) {
                        SoftRaster::Clear(k->t, {30, 60, 90, 255});
                        k->t.clipX0 = c.clipX0, k->t.clipY0 = c.clipY0;
                        k->t.clipX1 = c.clipX1, k->t.clipY1 = c.clipY1;
                    }
                    SoftRaster::SetSimd(simd);
                    SoftRaster::SetAxisAligned(true);
                    SoftRaster::Quad(a.t, m, &texture, c.u0, c.v0, c.u1, c.v1, tint, additive);
                    SoftRaster::SetAxisAligned(false);
                    SoftRaster::Quad(b.t, m, &texture, c.u0, c.v0, c.u1, c.v1, tint, additive);
                    EXPECT_LE(MaxChannelDifference(a.px, b.px), 1)
                        << texName << ", " << c.name << (simd ? ", four-pixel rows" : "")
                        << ", variant " << variant;
                    // Each case draws something, so the comparison means something.
                    const uint32_t bg = 0xFF000000u | (30u << 16) | (60u << 8) | 90u;
                    EXPECT_TRUE(std::any_of(a.px.begin(), a.px.end(), [&](uint32_t p) {
                        return p != bg;
                    })) << c.name;
                }
    SoftRaster::SetAxisAligned(true);
    SoftRaster::SetSimd(true);
}

}  // namespace
