// Engine-private: the offscreen rasteriser behind headless frames and screenshots. Draws
// affine textured quads (bilinear, clamped to the sprite's own pixels) and coloured
// triangles straight into a 32-bit ARGB surface, with alpha or additive blending.
#pragma once

#include <cstdint>

#include "platform/render/graphics.h"

namespace SoftRaster {
struct Target {
    uint32_t* pixels = nullptr;  // ARGB8888
    int width = 0, height = 0;
    int stride = 0;                                      // pixels per row
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // half-open, device pixels
};

struct Texture {
    const uint8_t* rgba = nullptr;  // bytes R, G, B, A per pixel, premultiplied alpha
    int width = 0, height = 0;
    int pitch = 0;  // bytes per row
    // Samples never leave this texel box (a sprite's rect inside a sheet).
    int boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
    bool opaque = false;  // every texel has alpha 255 (drawn untinted, it replaces the target)
};

struct Rgba8 {
    uint8_t r, g, b, a;
};

void Clear(Target& t, Rgba8 c);
// The unit square through `m` (to device pixels); texel coordinates (u0, v0) at its origin
// and (u1, v1) at the opposite corner. No texture: a solid colour.
void Quad(Target& t, const Affine2D& m, const Texture* tex, float u0, float v0, float u1, float v1,
          Rgba8 c, bool additive);
// One triangle in device pixels with colours (and texel coordinates) per corner.
struct Corner {
    Vector2 p;
    Rgba8 c;
    Vector2 uv;
};
void Triangle(Target& t, const Corner& a, const Corner& b, const Corner& c, const Texture* tex,
              bool additive);

// Rows of quads are filled four pixels at a time with SSE2 on x86-64 (the same arithmetic
// as the scalar path, so results match it bit for bit); elsewhere, or when switched off
// (tests, comparisons), one pixel at a time.
bool SimdAvailable();
void SetSimd(bool on);
// Axis-aligned textured quads take a shortcut (column tables, each texture row filtered
// once, plain copies where texels land on pixels); off, they go the general way.
void SetAxisAligned(bool on);
}  // namespace SoftRaster
