// Engine-private state shared by the drawing sources: atlas pages (render_atlas.cpp), fonts,
// text layout and the glyph cache (render_text.cpp), the frame painter (render_painter.cpp)
// and frame assembly (render_frame.cpp). Limits are stated in platform/render/graphics.h.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/detail/render_backend.h"
#include "platform/render/detail/soft_raster.h"
#include "platform/render/graphics.h"

namespace RenderDetail {

// Shelf packer over one texture.
struct Page {
    SDL_Texture* texture = nullptr;
    int size = 0;
    int shelfY = 0, shelfH = 0, cursorX = 0;
    bool Place(int w, int h, int& x, int& y) {
        if (w > size || h > size) return false;
        if (cursorX + w > size) {
            shelfY += shelfH;
            shelfH = 0;
            cursorX = 0;
        }
        if (shelfY + h > size) return false;
        x = cursorX;
        y = shelfY;
        cursorX += w;
        shelfH = std::max(shelfH, h);
        return true;
    }
};

struct Glyph {
    SDL_Surface* surface = nullptr;        // ABGR8888, straight alpha (uploaded)
    SDL_Surface* premultiplied = nullptr;  // for the offscreen rasteriser
    SDL_Texture* texture = nullptr;
    SDL_Rect placed{};
    int offsetX = 0;  // bitmap left relative to the pen
    int offsetY = 0;  // bitmap top below the line's top (a fallback font's other ascent)
    int advance = 0;
    int height = 0;  // bitmap height (the font height)
};

struct FontFace {
    TTF_Font* font = nullptr;
    int size = 0;
    bool failed = false;
};

struct Backend {
    SDL_Renderer* renderer = nullptr;
    unsigned generation = 1;
    std::vector<Page> pages;
    std::vector<SDL_Texture*> ownTextures;
    std::vector<Page> glyphPages;
    std::map<std::tuple<uint32_t, int, bool>, Glyph> glyphs;
    // Text metrics by code point(s), pixel size and weight: asking the font switches its
    // size, which throws away its own glyph cache, so layout asks it once per key.
    std::map<std::tuple<uint32_t, int, bool>, int> advances;
    std::map<std::tuple<uint32_t, uint32_t, int, bool>, int> kernings;
    std::map<std::pair<int, bool>, int> lineSkips;
    SDL_Surface* softTarget = nullptr;  // headless frames are rasterised here
    float interpolation = 0;            // the fixed step when drawn bodies are interpolated
    float stepFraction = 1;             // part of the next physics step already elapsed
    FontFace faces[4];                  // regular, bold, fallback regular, fallback bold
    bool ttfReady = false;
};
Backend& B();

// Atlas pages.
SDL_Texture* NewPage(int size);
// Copies `s` into a buffer with `pad` pixels on each side repeating its edges, so linear
// filtering at a sprite's edge never reads a neighbour's pixels.
std::vector<uint32_t> Padded(SDL_Surface* s, int pad);
// Packs `s` into one of `pages` (adding pages as needed). False when it cannot.
bool Pack(std::vector<Page>& pages, int pageSize, size_t maxPages, SDL_Surface* s,
          SDL_Texture*& tex, SDL_Rect& placed);

// Fonts, text layout and glyphs.
// One laid-out glyph in font pixels, y down from the block's top.
struct PlacedGlyph {
    uint32_t cp;
    float x, y;
};
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0, height = 0;
    int px = 0;
};
TTF_Font* Face(bool bold, int px);
// Lays out `text` at `px` pixels; lines break at '\n' and, when wrapPx > 0, between words.
// Lines align within the block's width by `align` (0 left, 1 centre, 2 right).
TextLayout Layout(std::string_view text, int px, bool bold, float wrapPx, int align);
// A premultiplied copy of an ABGR8888 surface, for the offscreen rasteriser.
SDL_Surface* Premultiply(SDL_Surface* s);
void ClearGlyphs();
// The glyph's pixels, and with `upload` its place on a glyph page of the renderer.
const Glyph* GetGlyph(uint32_t cp, int px, bool bold, bool upload);

inline SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return Uint8(std::lround(Mathf::Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The painter one frame is drawn with: batches quads and triangles per texture for the
// renderer, or rasterises them offscreen into `soft`.
class FramePainter : public Painter {
  public:
    // World (or screen) -> device pixels, y down; `ppu` device pixels per unit.
    virtual void SetView(const Affine2D& view, float ppu) = 0;
    // Fills the whole target with `c` (opaque).
    virtual void Clear(Color c) = 0;
    // Draws everything queued. Offscreen, the frame is recorded and drawn here from its last
    // layer that hides all before it.
    virtual void Flush() = 0;
};
std::unique_ptr<FramePainter> MakeFramePainter(SDL_Renderer* r, SoftRaster::Target* soft,
                                               Graphics::FrameStats& stats);

}  // namespace RenderDetail
