// The SDL side of drawing: atlas pages, the glyph cache, the batching painter and the render
// system that draws every camera's view of the loaded scenes, then the screen drawers.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/camera.h"
#include "platform/detail/render_backend.h"
#include "platform/detail/soft_raster.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/window.h"
#include "platform/world.h"

// Draws sprites, text and triangles through an SDL renderer or, when a soft target is set, into a
// surface with SoftRaster. DrawFrame sorts renderers, drawers and submitted draws for each camera,
// then the screen-space ones, and passes them an SdlPainter. The painter resolves sprites to
// texture coordinates and queues vertices until the texture, blend mode or clip changes. Pictures
// and glyphs reach atlas pages when first drawn. The single Backend behind B() holds pages, fonts
// and glyphs, and its generation number tells images that their texture is gone. RenderSystem
// supplies the physics fraction and drops submitted draws at the frame's end.
std::function<void()> RenderBackend::afterDraw;
// Read in RenderSystem::OnPhysicsStep, so a change shows after the next call. While it is false,
// B().interpolation is 0 and bodies are drawn at their stepped positions.
bool RenderBackend::interpolate = false;

namespace {
// A picture at the 1024 limit takes 1028 pixels with its padding, so two of that width do not fit
// side by side on one page.
constexpr int kPageSize = 2048;
constexpr int kOwnTextureAbove = 1024;  // larger pictures get a texture of their own
constexpr int kPad = 2;                 // edge pixels repeated around each packed picture
// DrawText divides by this to get glyph texture coordinates, so it must stay the size that
// GetGlyph passes to Pack.
constexpr int kGlyphPageSize = 1024;
constexpr int kMaxGlyphPages = 4;  // then the glyph cache starts over

// Shelf packer over one texture.
struct Page {
    SDL_Texture* texture = nullptr;
    int size = 0;
    // The current shelf starts at shelfY, is as tall as its tallest picture so far (shelfH), and
    // is filled up to cursorX.
    int shelfY = 0, shelfH = 0, cursorX = 0;
    // Fills shelves left to right and top to bottom, with no way back to an earlier shelf. On a
    // 2048 page, 100x50 lands at (0, 0) and 60x80 at (100, 0), making the shelf 80 tall. A picture
    // 1900 wide would then reach 2060, so it opens a new shelf at y 80.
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

// Has no destructor, because the struct is copied into the cache with its raw pointers.
// ClearGlyphs frees the two surfaces; the texture belongs to a glyph page shared with other glyphs
// and must not be destroyed through this struct.
struct Glyph {
    SDL_Surface* surface = nullptr;        // ABGR8888, straight alpha (uploaded)
    SDL_Surface* premultiplied = nullptr;  // for the offscreen rasteriser
    SDL_Texture* texture = nullptr;
    // The glyph's own pixels on its page, without the padding around them.
    SDL_Rect placed{};
    int offsetX = 0;  // bitmap left relative to the pen
    int offsetY = 0;  // bitmap top below the line's top (a fallback font's other ascent)
    int advance = 0;
    int height = 0;  // bitmap height (the font height)
};

struct FontFace {
    TTF_Font* font = nullptr;
    int size = 0;
    // Remembers a font that would not open, so later text neither tries the file again nor repeats
    // the error.
    bool failed = false;
};

struct Backend {
    SDL_Renderer* renderer = nullptr;
    // Raised whenever the textures are dropped. A SpriteImage stores the number it was uploaded
    // under, and Upload makes its texture again when the two differ.
    unsigned generation = 1;
    std::vector<Page> pages;
    std::vector<SDL_Texture*> ownTextures;
    std::vector<Page> glyphPages;
    // Keyed by code point, pixel size and boldness, so the same letter at two sizes takes two
    // entries.
    std::map<std::tuple<uint32_t, int, bool>, Glyph> glyphs;
    SDL_Surface* softTarget = nullptr;  // headless frames are rasterised here
    float interpolation = 0;            // the fixed step when drawn bodies are interpolated
    float stepFraction = 1;             // part of the next physics step already elapsed
    FontFace faces[4];                  // regular, bold, fallback regular, fallback bold
    bool ttfReady = false;
};
Backend& B() {
    static Backend b;
    return b;
}

SDL_Texture* NewPage(int size) {
    SDL_Texture* t = SDL_CreateTexture(B().renderer, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) return nullptr;
    // Never cleared: only packed pictures are sampled, and their padding repeats their edges.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Copies `s` into a buffer with `pad` pixels on each side repeating its edges, so linear
// filtering at a sprite's edge never reads a neighbour's pixels.
std::vector<uint32_t> Padded(SDL_Surface* s, int pad) {
    int w = s->w + 2 * pad, h = s->h + 2 * pad;
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // Clamping repeats the border pixels outwards: with pad 2, a row a b c becomes a a a b c c
        // c, and whole rows repeat the same way above and below.
        int sy = std::clamp(y - pad, 0, s->h - 1);
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                      sy * s->pitch);
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = row[std::clamp(x - pad, 0, s->w - 1)];
    }
    return out;
}

// Packs `s` into one of `pages` (adding pages as needed). False when it cannot.
bool Pack(std::vector<Page>& pages, int pageSize, size_t maxPages, SDL_Surface* s,
          SDL_Texture*& tex, SDL_Rect& placed) {
    // The padding is packed along with the picture: 20x30 asks for a place of 24x34.
    int w = s->w + 2 * kPad, h = s->h + 2 * kPad, x = 0, y = 0;
    Page* page = nullptr;
    // The first page with room wins, so small pictures can still fill gaps on older pages after
    // newer ones were added.
    for (auto& p : pages)
        if (p.Place(w, h, x, y)) {
            page = &p;
            break;
        }
    if (!page) {
        if (pages.size() >= maxPages) return false;
        Page p;
        p.size = pageSize;
        p.texture = NewPage(pageSize);
        if (!p.texture) return false;
        pages.push_back(p);
        page = &pages.back();
        // Fails only for a picture larger than an empty page. The new page is already in the list
        // and serves later pictures.
        if (!page->Place(w, h, x, y)) return false;
    }
    auto buf = Padded(s, kPad);
    SDL_Rect r{x, y, w, h};
    SDL_UpdateTexture(page->texture, &r, buf.data(), w * 4);
    tex = page->texture;
    // Callers get the inner rectangle, so texture coordinates made from it start at the real
    // pixels and not in the padding.
    placed = {x + kPad, y + kPad, s->w, s->h};
    return true;
}

bool EnsureFonts() {
    if (!B().ttfReady) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("text: cannot start the font renderer (") + TTF_GetError() +
                       ")");
            return false;
        }
        B().ttfReady = true;
    }
    return true;
}

// Each slot holds one TTF_Font that is resized on demand. The returned font has the wanted size
// only until the next call for that slot with another px, so fetch it again before each use
// instead of keeping it.
TTF_Font* OpenFace(int slot, const char* path, int px) {
    if (!EnsureFonts()) return nullptr;
    FontFace& f = B().faces[slot];
    if (f.failed) return nullptr;
    if (!f.font) {
        std::string file = Resources::FilePath(path, ".ttf");
        f.font = TTF_OpenFont(file.c_str(), px);
        if (!f.font) {
            f.failed = true;
            Log::Error(file + ": cannot open the font (" + TTF_GetError() + ")");
            return nullptr;
        }
        // The fallback has one weight; bold text gets it emboldened.
        if (slot == 3) TTF_SetFontStyle(f.font, TTF_STYLE_BOLD);
        f.size = px;
    }
    if (f.size != px) {
        TTF_SetFontSize(f.font, px);
        f.size = px;
    }
    return f.font;
}

TTF_Font* Face(bool bold, int px) {
    return OpenFace(bold ? 1 : 0, bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans", px);
}

// The font that draws `cp`: DejaVu, or for the few characters it lacks (the half-width
// kana of the angle labels) the bundled fallback; DejaVu's missing-glyph box otherwise.
TTF_Font* GlyphFace(uint32_t cp, bool bold, int px) {
    TTF_Font* main = Face(bold, px);
    // ASCII goes straight to the main font without a lookup. If the main font did not open the
    // result is null, even where the fallback has the character.
    if (!main || cp < 0x80 || TTF_GlyphIsProvided32(main, cp)) return main;
    // The fallback file is opened only once a character turns up that the main font lacks.
    TTF_Font* fallback = OpenFace(bold ? 3 : 2, "Fonts/VLPGothic-Kana", px);
    return fallback && TTF_GlyphIsProvided32(fallback, cp) ? fallback : main;
}

int Kerning(uint32_t prev, uint32_t cp, bool bold, int px) {
    TTF_Font* f = GlyphFace(cp, bold, px);
    // Kerning pairs exist only within one font, so a main-font letter next to a fallback one gets
    // none.
    return f == GlyphFace(prev, bold, px) ? TTF_GetFontKerningSizeGlyphs32(f, prev, cp) : 0;
}

// Decodes one UTF-8 code point; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte gives the number of bytes to follow, and -1 marks a stray continuation byte.
    // For E3 81 82 extra is 2 and the mask 0x0F leaves 3; adding six bits at a time gives 0xC1,
    // then 0x3042.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so an ordinary character right after a cut-off
        // sequence is still decoded by the next call.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// One laid-out glyph in font pixels, y down from the block's top.
struct PlacedGlyph {
    uint32_t cp;
    // x is the pen position and y the top of the line; the bitmap's own offsets are added in
    // DrawText.
    float x, y;
};
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0, height = 0;
    int px = 0;
};

int Advance(TTF_Font* f, uint32_t cp) {
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return adv;
}

// Lays out `text` at `px` pixels; lines break at '\n' and, when wrapPx > 0, between words.
// Lines align within the block's width by `align` (0 left, 1 centre, 2 right).
TextLayout Layout(std::string_view text, int px, bool bold, float wrapPx, int align) {
    TextLayout out;
    out.px = px;
    TTF_Font* f = Face(bold, px);
    // The empty layout makes DrawText return before it asks for glyphs.
    if (!f) return out;
    // Taken from the main font alone, so a fallback character does not change the line spacing.
    float lineSkip = float(TTF_FontLineSkip(f));
    struct Line {
        std::vector<std::pair<uint32_t, float>> glyphs;  // code point, x
        float width = 0;
    };
    // Starting with one line means that empty text still measures one line high.
    std::vector<Line> lines(1);
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < text.size();) cps.push_back(NextCodepoint(text, i));
    size_t i = 0;
    while (i < cps.size()) {
        if (cps[i] == '\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        // The next word with the spaces before it.
        size_t j = i;
        while (j < cps.size() && cps[j] == ' ') ++j;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') ++j;
        float wordW = 0;
        // The last glyph already on the line, so that the kerning between it and the new word
        // counts in the width test.
        uint32_t prev = lines.back().glyphs.empty() ? 0 : lines.back().glyphs.back().first;
        for (size_t k = i; k < j; ++k) {
            if (prev) wordW += float(Kerning(prev, cps[k], bold, px));
            wordW += float(Advance(GlyphFace(cps[k], bold, px), cps[k]));
            prev = cps[k];
        }
        Line& line = lines.back();
        if (wrapPx > 0 && !line.glyphs.empty() && line.width + wordW > wrapPx) {
            lines.emplace_back();
            while (i < j && cps[i] == ' ') ++i;  // a wrapped line does not start with spaces
        }
        // Fetched again because emplace_back may have moved the lines, which leaves the reference
        // above dangling.
        Line& cur = lines.back();
        // The widths are added up a second time, since on a new line the leading spaces are gone
        // and the first glyph has no neighbour to kern with.
        for (size_t k = i; k < j; ++k) {
            uint32_t p = cur.glyphs.empty() ? 0 : cur.glyphs.back().first;
            if (p) cur.width += float(Kerning(p, cps[k], bold, px));
            cur.glyphs.push_back({cps[k], cur.width});
            cur.width += float(Advance(GlyphFace(cps[k], bold, px), cps[k]));
        }
        i = j;
    }
    for (auto& l : lines) out.width = std::max(out.width, l.width);
    out.height = lineSkip * float(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        // Lines are aligned against the widest one, not the wrap width: in a block 100 wide, a
        // line of 60 moves by 20 when centred and by 40 when right-aligned.
        float shift = align == 0   ? 0
                      : align == 1 ? (out.width - lines[li].width) / 2
                                   : out.width - lines[li].width;
        // Spaces have done their part in the widths by now and have nothing to draw.
        for (auto& [cp, x] : lines[li].glyphs)
            if (cp != ' ') out.glyphs.push_back({cp, x + shift, lineSkip * float(li)});
    }
    return out;
}

// A premultiplied copy of an ABGR8888 surface, for the offscreen rasteriser.
SDL_Surface* Premultiply(SDL_Surface* s) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!out) return nullptr;
    for (int y = 0; y < s->h; ++y) {
        auto* src = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        auto* dst = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < s->w; ++x) {
            uint32_t a = src[x * 4 + 3];
            // Adding 127 rounds to the nearest value instead of down: 200 at alpha 200 is 40127 /
            // 255, which gives 157, where plain division would give 156.
            for (int k = 0; k < 3; ++k) dst[x * 4 + k] = uint8_t((src[x * 4 + k] * a + 127) / 255);
            dst[x * 4 + 3] = uint8_t(a);
        }
    }
    return out;
}

// Drops the glyphs together with their pages. Textures are destroyed only while B().renderer is
// set, so ReleaseTextures calls this before SetRenderer stores the new renderer.
void ClearGlyphs() {
    for (auto& [key, g] : B().glyphs) {
        SDL_FreeSurface(g.surface);
        if (g.premultiplied) SDL_FreeSurface(g.premultiplied);
    }
    B().glyphs.clear();
    if (B().renderer)
        for (auto& p : B().glyphPages) SDL_DestroyTexture(p.texture);
    B().glyphPages.clear();
}

// The glyph's pixels, and with `upload` its place on a glyph page of the renderer.
const Glyph* GetGlyph(uint32_t cp, int px, bool bold, bool upload) {
    auto key = std::make_tuple(cp, px, bold);
    auto it = B().glyphs.find(key);
    if (it == B().glyphs.end()) {
        if (B().glyphs.size() > 6000) ClearGlyphs();  // sizes that animate can fill it
        TTF_Font* f = GlyphFace(cp, bold, px);
        if (!f) return nullptr;
        int minx = 0, maxx, miny, maxy, adv = 0;
        TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv);
        // Rendered in white, so one cached glyph serves text of any colour; the colour comes from
        // the vertices when it is drawn.
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
        if (!raw) return nullptr;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(raw);
        if (!s) return nullptr;
        Glyph g;
        g.surface = s;
        g.premultiplied = Premultiply(s);
        // Only a negative left bearing moves the bitmap: -2 starts it two pixels left of the pen,
        // while +3 leaves it at the pen.
        g.offsetX = std::min(0, minx);
        // Lines up the baselines of the two fonts. With a main ascent of 30 and a fallback ascent
        // of 26, the fallback glyph moves down by 4.
        if (TTF_Font* main = Face(bold, px); main != f)
            g.offsetY = TTF_FontAscent(main) - TTF_FontAscent(f);
        g.advance = adv;
        g.height = s->h;
        it = B().glyphs.emplace(key, g).first;
    }
    Glyph& g = it->second;
    // Tested apart from the cache lookup, because a cached glyph may have no texture: it was made
    // without upload, or its page has been dropped since.
    if (upload && !g.texture && B().renderer) {
        if (!Pack(B().glyphPages, kGlyphPageSize, kMaxGlyphPages, g.surface, g.texture, g.placed)) {
            // Pages full: start them over; glyphs still in use are packed again on demand.
            for (auto& p : B().glyphPages) SDL_DestroyTexture(p.texture);
            B().glyphPages.clear();
            for (auto& [k, other] : B().glyphs) other.texture = nullptr;
            if (!Pack(B().glyphPages, kGlyphPageSize, kMaxGlyphPages, g.surface, g.texture,
                      g.placed))
                return nullptr;
        }
    }
    return &g;
}

SDL_Color ToSdl(Color c) {
    // Clamps before scaling, so values outside 0 to 1 cannot wrap round in the byte. 0.5 gives
    // 127.5 and rounds to 128.
    auto b = [](float v) { return Uint8(std::lround(Mathf::Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// ---------------------------------------------------------------- the painter

class SdlPainter final : public Painter {
  public:
    // `soft`: draw with the offscreen rasteriser into that target instead of the renderer.
    SdlPainter(SDL_Renderer* r, SoftRaster::Target* soft, Graphics::FrameStats& stats)
        : r_(r), soft_(soft), stats_(stats) {}
    // Draws whatever is still queued, so the renderer and the stats object must outlive the
    // painter.
    ~SdlPainter() override { Flush(); }

    // Vertices are placed in device pixels as they are queued, so a new view needs no flush.
    void SetView(const Affine2D& view, float ppu) {
        view_ = view;
        ppu_ = ppu;
    }

    void Quad(const Sprite* sprite, const Affine2D& placement, Color color, Rect uv, bool flipX,
              bool flipY) override {
        if (color.a <= 0) return;
        Source src;
        float u0, v0, u1, v1;  // texture coordinates of the uv rect's bottom-left and top-right
        if (!Resolve(sprite, uv, src, u0, v0, u1, v1)) return;
        // Mirroring swaps only the texture coordinates; the quad's corners stay where the
        // placement puts them.
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        Emit(src, view_ * placement, u0, v0, u1, v1, ToSdl(color));
    }

    void Triangles(const Sprite* sprite, const Vertex2D* v, size_t count) override {
        Source src;
        float u0, v0, u1, v1;
        if (!Resolve(sprite, {0, 0, 1, 1}, src, u0, v0, u1, v1)) return;
        if (soft_) {
            // The rasteriser draws at once and has no batches, so each call counts as one draw
            // call.
            ++stats_.drawCalls;
            // Leftover vertices that do not make a full triangle are ignored: 7 vertices give two
            // triangles.
            for (size_t i = 0; i + 2 < count; i += 3) {
                SoftRaster::Corner k[3];
                for (int j = 0; j < 3; ++j) {
                    const Vertex2D& x = v[i + j];
                    SDL_Color c = ToSdl(x.color);
                    k[j] = {view_.Apply(x.position),
                            {c.r, c.g, c.b, c.a},
                            {u0 + (u1 - u0) * x.uv.x, v0 + (v1 - v0) * x.uv.y}};
                }
                SoftRaster::Triangle(*soft_, k[0], k[1], k[2], src.solid ? nullptr : &src.soft,
                                     blend_ == BlendMode::Additive);
            }
            return;
        }
        Use(src.texture);
        for (size_t i = 0; i + 2 < count + 0 && i < count; i += 3)
            for (int j = 0; j < 3; ++j) {
                const Vertex2D& x = v[i + j];
                Vector2 p = view_.Apply(x.position);
                indices_.push_back(int(verts_.size()));
                verts_.push_back(SDL_Vertex{{p.x, p.y},
                                            ToSdl(x.color),
                                            {u0 + (u1 - u0) * x.uv.x, v0 + (v1 - v0) * x.uv.y}});
            }
    }

    Vector2 MeasureText(std::string_view text, const TextStyle& style) override {
        int ipx = PixelSize(style.size * ppu_);
        if (ipx <= 0) return {};
        TextLayout l = Layout(text, ipx, style.bold, 0, 0);
        // Divides by the size really laid out, not the one asked for. Text of 0.5 units at 100
        // pixels per unit is laid out at 51 px, so a width of 510 px comes back as 5 units.
        float k = style.size / float(ipx);
        return {l.width * k, l.height * k};
    }

    void Text(std::string_view text, const Affine2D& placement, const TextStyle& style) override {
        // The square root of the area scale: a placement that doubles both axes has determinant 4
        // and gives 2. It only selects the glyph resolution; the placement itself still stretches
        // the quads.
        float scale = std::sqrt(std::fabs(placement.Determinant()));
        DrawText(text, placement, style, scale, 0, nullptr);
    }

    void TextInRect(std::string_view text, const Rect& box, const TextStyle& style,
                    bool wrap) override {
        // The box is in the view's own units, hence the identity placement and a scale of 1. A
        // wrap width of 0 means lines break at '\n' only.
        DrawText(text, Affine2D{}, style, 1, wrap ? box.width : 0, &box);
    }

    void SetBlendMode(BlendMode mode) override {
        if (mode == blend_) return;
        // One batch is drawn with one blend mode, so what is queued must go out before the mode
        // changes.
        Flush();
        blend_ = mode;
    }

    void PushClip(const Rect& r) override {
        // Queued shapes belong to the old clip and must be drawn before the new one applies.
        Flush();
        // To device pixels (y down), intersected with the current clip.
        Vector2 a = view_.Apply({r.x, r.y}), b = view_.Apply({r.xMax(), r.yMax()});
        SDL_Rect d{int(std::lround(std::min(a.x, b.x))), int(std::lround(std::min(a.y, b.y))), 0,
                   0};
        // Both edges are rounded before subtracting, so boxes that share an edge share it in
        // pixels too. From 10.4 to 20.6 the edges become 10 and 21, which makes the width 11.
        d.w = int(std::lround(std::max(a.x, b.x))) - d.x;
        d.h = int(std::lround(std::max(a.y, b.y))) - d.y;
        if (!clips_.empty()) {
            SDL_Rect out;
            // Clips that do not overlap leave an empty rectangle on the stack, and anything pushed
            // inside it stays empty as well.
            if (!SDL_IntersectRect(&clips_.back(), &d, &out)) out = {d.x, d.y, 0, 0};
            d = out;
        }
        clips_.push_back(d);
        ApplyClip();
    }

    void PopClip() override {
        Flush();
        // A PopClip without a matching push changes nothing in the stack.
        if (!clips_.empty()) clips_.pop_back();
        ApplyClip();
    }

    float pixelsPerUnit() const override { return ppu_; }

    // Sends the queue to the renderer as one draw call. When drawing offscreen the queue stays
    // empty, so this does nothing there.
    void Flush() {
        if (indices_.empty()) return;
        SDL_BlendMode mode =
            blend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        // SDL keeps the blend mode on the texture, and one page can serve both modes, so it is set
        // again for each batch.
        SDL_SetTextureBlendMode(tex_, mode);
        SDL_RenderGeometry(r_, tex_, verts_.data(), int(verts_.size()), indices_.data(),
                           int(indices_.size()));
        ++stats_.drawCalls;
        verts_.clear();
        indices_.clear();
    }

  private:
    // What a quad samples: an atlas texture (renderer) or a picture's own pixels (offscreen).
    struct Source {
        SDL_Texture* texture = nullptr;
        SoftRaster::Texture soft;
        bool solid = false;
    };

    // Quantised pixel size of text so that a slowly scaling label does not make a glyph set
    // per frame: exact below 32 px, then steps of about 6 %.
    static int PixelSize(float wanted) {
        // Written as a negation so that NaN also gives 0, which callers take as nothing to draw.
        if (!(wanted >= 1)) return 0;
        // Larger text uses the glyphs made at 512 px and is stretched by the quads, because k in
        // DrawText grows with the real size.
        if (wanted > 512) wanted = 512;
        if (wanted < 32) return int(std::lround(wanted));
        // Picks the nearest power of 1.06 above 32 px. For 50 px, log(50/32) / log(1.06) is about
        // 7.66 and rounds to 8, and 32 * 1.06^8 gives 51 px.
        float step = std::round(std::log(wanted / 32.f) / std::log(1.06f));
        return int(std::lround(32.f * std::pow(1.06f, step)));
    }

    // Without a box the anchor is a point at the placement's origin; with one, the text is
    // laid out inside it.
    void DrawText(std::string_view text, const Affine2D& placement, const TextStyle& style,
                  float scale, float wrapUnits, const Rect* box) {
        if (text.empty() || style.color.a <= 0) return;
        int px = PixelSize(style.size * ppu_ * scale);
        if (px <= 0) return;
        int anchor = int(style.anchor);
        // The anchor counts along the rows, three to a row: 5 gives column 2 and row 1, the right
        // of the middle row.
        int col = anchor % 3, row = anchor / 3;  // col: left/centre/right; row: upper/middle/lower
        float k = style.size / float(px);        // placement units per font pixel
        float wrapPx = wrapUnits > 0 ? wrapUnits / k : 0;
        TextLayout l = Layout(text, px, style.bold, wrapPx, col);
        if (l.glyphs.empty()) return;
        // The block's top-left in placement units, y up.
        float bw = l.width * k, bh = l.height * k;
        float left, top;
        if (!box) {
            left = -bw * (col * 0.5f);
            top = bh * (1 - row * 0.5f);
        } else {
            // Shares out the space the block leaves free: a block 4 wide in a box 10 wide starts 3
            // in when centred. A block larger than the box sticks out evenly on both sides when
            // centred.
            left = box->x + (box->width - bw) * (col * 0.5f);
            top = box->yMax() - (box->height - bh) * (row * 0.5f);
        }
        SDL_Color c = ToSdl(style.color);
        Affine2D m = view_ * placement;
        for (const auto& g : l.glyphs) {
            // Glyph pages are used only by the renderer; the rasteriser reads the premultiplied
            // surface and needs no upload.
            const Glyph* gl = GetGlyph(g.cp, px, style.bold, !soft_);
            if (!gl || !gl->surface) continue;
            float x0 = left + (g.x + float(gl->offsetX)) * k, x1 = x0 + float(gl->surface->w) * k;
            float y1 = top - (g.y + float(gl->offsetY)) * k, y0 = y1 - float(gl->surface->h) * k;
            Affine2D q = m * Affine2D::FromRect({x0, y0, x1 - x0, y1 - y0});
            Source src;
            if (soft_) {
                SDL_Surface* pm = gl->premultiplied;
                if (!pm) continue;
                src.soft = {static_cast<const uint8_t*>(pm->pixels),
                            pm->w,
                            pm->h,
                            pm->pitch,
                            0,
                            0,
                            pm->w,
                            pm->h};
                // Texel coordinates run down from the bitmap's top, so the quad's bottom edge gets
                // the full height and its top edge 0.
                Emit(src, q, 0, float(gl->surface->h), float(gl->surface->w), 0, c);
            } else {
                if (!gl->texture) continue;
                src.texture = gl->texture;
                float u0 = float(gl->placed.x) / kGlyphPageSize,
                      u1 = float(gl->placed.x + gl->placed.w) / kGlyphPageSize;
                float vt = float(gl->placed.y) / kGlyphPageSize,
                      vb = float(gl->placed.y + gl->placed.h) / kGlyphPageSize;
                Emit(src, q, u0, vb, u1, vt, c);
            }
        }
    }

    // Texture coordinates of the part `uv` of `sprite`: normalised atlas coordinates for the
    // renderer, texel coordinates in the picture for the rasteriser.
    bool Resolve(const Sprite* sprite, Rect uv, Source& src, float& u0, float& v0, float& u1,
                 float& v1) {
        if (!sprite) {
            src.solid = true;
            if (soft_) {
                // A solid fill samples nothing offscreen: the callers pass a null texture to the
                // rasteriser when src.solid is set.
                u0 = v0 = u1 = v1 = 0;
                return true;
            }
            // Solid colour: the middle of the built-in white square, so fills batch with
            // the sprites that share its atlas page.
            static SpriteRef white = Sprites::White();
            sprite = white.get();
            // With no width or height, all corners sample the same point, so the fill has one even
            // colour.
            uv = {0.5f, 0.5f, 0, 0};
        }
        SpriteImage* img = sprite->image.get();
        if (!img || !RenderBackend::EnsurePixels(*img)) return false;
        // Sprite rectangles are in the units of the original picture, and this converts them to
        // the pixels the surface holds now.
        float s = img->rasterScale;
        float imgH = float(img->surface->h);
        // The sprite's rect in the picture's pixels, y down from the picture's top.
        float rx = sprite->rect.x * s, rw = sprite->rect.width * s, rh = sprite->rect.height * s;
        // Turns the y axis over: in a picture 100 high at scale 1, a rect at y 10 with height 20
        // has its top at row 70 and its bottom at row 90.
        float ryTop = imgH - (sprite->rect.y + sprite->rect.height) * s;
        float px0 = rx + uv.x * rw, px1 = px0 + uv.width * rw;
        float pyBottom = ryTop + (1 - uv.y) * rh, pyTop = pyBottom - uv.height * rh;
        if (soft_) {
            // Made on the first offscreen draw and kept with the image, which frees it.
            if (!img->premultiplied) img->premultiplied = Premultiply(img->surface);
            SDL_Surface* sf = img->premultiplied;
            if (!sf) return false;
            // The last four values bound the texels that may be sampled, so filtering stays inside
            // the sprite. The small margin absorbs rounding errors: an edge at 9.9995 counts as 10
            // and does not let in column 9.
            src.soft = {static_cast<const uint8_t*>(sf->pixels),
                        sf->w,
                        sf->h,
                        sf->pitch,
                        std::clamp(int(std::floor(rx + 1e-3f)), 0, sf->w - 1),
                        std::clamp(int(std::floor(ryTop + 1e-3f)), 0, sf->h - 1),
                        std::clamp(int(std::ceil(rx + rw - 1e-3f)), 1, sf->w),
                        std::clamp(int(std::ceil(ryTop + rh - 1e-3f)), 1, sf->h)};
            u0 = px0, u1 = px1, v0 = pyBottom, v1 = pyTop;
            return true;
        }
        if (!RenderBackend::Upload(*img)) return false;
        src.texture = img->texture;
        // The picture's place on its texture is added before dividing by the texture size; a
        // picture with a texture of its own has its place at 0.
        u0 = (float(img->placed.x) + px0) / float(img->textureW);
        u1 = (float(img->placed.x) + px1) / float(img->textureW);
        v0 = (float(img->placed.y) + pyBottom) / float(img->textureH);
        v1 = (float(img->placed.y) + pyTop) / float(img->textureH);
        return true;
    }

    // One quad: the unit square through `m` (to device pixels), texture corners (u0, v0) at
    // its origin and (u1, v1) opposite.
    void Emit(const Source& src, const Affine2D& m, float u0, float v0, float u1, float v1,
              SDL_Color c) {
        if (soft_) {
            ++stats_.drawCalls;
            SoftRaster::Quad(*soft_, m, src.solid ? nullptr : &src.soft, u0, v0, u1, v1,
                             {c.r, c.g, c.b, c.a}, blend_ == BlendMode::Additive);
            return;
        }
        // Must come before base is taken, because a texture change flushes and empties verts_, and
        // the indices have to count from the start of the new batch.
        Use(src.texture);
        int base = int(verts_.size());
        auto push = [&](float x, float y, float u, float v) {
            Vector2 p = m.Apply({x, y});
            verts_.push_back(SDL_Vertex{{p.x, p.y}, c, {u, v}});
        };
        push(0, 0, u0, v0);
        push(1, 0, u1, v0);
        push(1, 1, u1, v1);
        push(0, 1, u0, v1);
        // Two triangles that share the diagonal from corner 0 to corner 2, so four vertices are
        // enough.
        for (int q : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + q);
    }

    void Use(SDL_Texture* tex) {
        if (tex == tex_) return;
        // Flush draws with tex_, so it has to run before tex_ is replaced.
        Flush();
        ++stats_.textureSwitches;
        tex_ = tex;
    }

    void ApplyClip() {
        if (soft_) {
            // Starts from the whole target, which is also the clip when the stack is empty. The
            // end limits are clamped from the start limits up, so an area outside the target ends
            // up empty and not inverted.
            soft_->clipX0 = 0, soft_->clipY0 = 0, soft_->clipX1 = soft_->width,
            soft_->clipY1 = soft_->height;
            if (!clips_.empty()) {
                const SDL_Rect& c = clips_.back();
                soft_->clipX0 = std::clamp(c.x, 0, soft_->width);
                soft_->clipY0 = std::clamp(c.y, 0, soft_->height);
                soft_->clipX1 = std::clamp(c.x + c.w, soft_->clipX0, soft_->width);
                soft_->clipY1 = std::clamp(c.y + c.h, soft_->clipY0, soft_->height);
            }
            return;
        }
        if (clips_.empty())
            SDL_RenderSetClipRect(r_, nullptr);
        else
            SDL_RenderSetClipRect(r_, &clips_.back());
    }

    SDL_Renderer* r_;
    SoftRaster::Target* soft_;
    Graphics::FrameStats& stats_;
    Affine2D view_;
    float ppu_ = 1;
    SDL_Texture* tex_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_;
};

// World -> device pixels (y down) for `cam`.
Affine2D CameraView(const Camera& cam, int w, int h, float& ppu) {
    // orthographicSize is half the height of the view: 5 units at 1000 pixels gives 0.01 units per
    // pixel, so ppu is 100. The max avoids dividing by a height of 0.
    float upp = 2 * cam.orthographicSize / float(std::max(1, h));
    ppu = 1 / upp;
    const Transform& t = cam.transform();
    Quaternion inv = t.rotation().Inverse();
    Vector3 pos = t.position();
    auto local = [&](Vector3 p) { return inv * (p - pos); };
    // Carries the origin and two unit steps into camera space; their x and y give the affine map
    // of the z = 0 plane, whichever way the camera is turned.
    Vector3 o = local({0, 0, 0}), x = local({1, 0, 0}) - o, y = local({0, 1, 0}) - o;
    Affine2D toCam{x.x, x.y, y.x, y.y, o.x, o.y};
    // Scales to pixels, turns y downwards and puts the camera's position at the centre of the
    // target.
    Affine2D toDevice{ppu, 0, 0, -ppu, w * 0.5f, h * 0.5f};
    return toDevice * toCam;
}

// How far behind its stepped position a body is drawn: back along its velocity by the part
// of a physics step not yet run (the body is one step ahead of the moment drawn).
Vector2 InterpolationOffset(Renderer& r) {
    // Looks up through the parents, so pictures on child objects shift together with the body that
    // carries them.
    Rigidbody2D* rb = r.gameObject()->GetComponentInParent<Rigidbody2D>();
    if (!rb || !rb->isActiveAndEnabled() || rb->bodyType() == RigidbodyType2D::Static) return {};
    // At velocity 10 with a step of 0.02 and a quarter of the next step elapsed, the body is drawn
    // 10 * 0.02 * 0.75 = 0.15 units back.
    return rb->velocity() * (-B().interpolation * (1 - B().stepFraction));
}

// One entry in the draw order. Exactly one of the three pointers is set, and it decides how
// DrawFrame draws the item.
struct Item {
    int order;
    float z;
    long seq;
    Renderer* renderer = nullptr;
    Drawer* drawer = nullptr;
    const std::function<void(Painter&)>* submit = nullptr;
};
}  // namespace

// Frees only the pixels. The texture belongs to the Backend, which may share one page among many
// images.
SpriteImage::~SpriteImage() {
    if (surface) SDL_FreeSurface(surface);
    if (premultiplied) SDL_FreeSurface(premultiplied);
}

// Takes over the surface, which the image's destructor will free, so the caller must not free it.
std::shared_ptr<SpriteImage> RenderBackend::MakeImage(SDL_Surface* surface, const std::string& name,
                                                      float scale) {
    auto img = std::make_shared<SpriteImage>();
    img->file = name;
    img->surface = surface;
    img->rasterScale = scale;
    return img;
}

SDL_Renderer* RenderBackend::renderer() { return B().renderer; }
// Only borrowed, so the surface must live until another or null is set. While it is set, DrawFrame
// draws into it even if there is a renderer.
void RenderBackend::SetSoftTarget(SDL_Surface* s) { B().softTarget = s; }
unsigned RenderBackend::generation() { return B().generation; }

void RenderBackend::SetRenderer(SDL_Renderer* r) {
    // Must run while B().renderer is still the old one, since that is what tells it whether there
    // are textures to destroy.
    ReleaseTextures();
    B().renderer = r;
    ++B().generation;
}

void RenderBackend::ReleaseTextures() {
    auto& b = B();
    // Textures die with their renderer; only forget them when it is already gone.
    if (b.renderer) {
        for (auto& p : b.pages) SDL_DestroyTexture(p.texture);
        for (auto* t : b.ownTextures) SDL_DestroyTexture(t);
    }
    b.pages.clear();
    b.ownTextures.clear();
    ClearGlyphs();
    ++b.generation;
}

bool RenderBackend::Upload(SpriteImage& img) {
    auto& b = B();
    if (img.generation == b.generation && img.texture) return true;
    if (!b.renderer || !EnsurePixels(img)) return false;
    if (img.generation == b.generation && !img.texture) return false;  // failed before
    // Stored before the attempt, so a failure is remembered for this generation and is not tried
    // and logged again on each draw. A new renderer brings a new generation and another try.
    img.generation = b.generation;
    img.texture = nullptr;
    SDL_Surface* s = img.surface;
    if (s->w <= kOwnTextureAbove && s->h <= kOwnTextureAbove) {
        // When the pages are full, the picture goes on to get a texture of its own below.
        if (Pack(b.pages, kPageSize, 64, s, img.texture, img.placed)) {
            img.textureW = img.textureH = kPageSize;
            return true;
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b.renderer, &info);
    if (info.max_texture_width > 0 && info.max_texture_height > 0 &&
        (s->w > info.max_texture_width || s->h > info.max_texture_height)) {
        // Too big for this GPU: keep the picture, at the largest size it can take.
        float k = std::min(float(info.max_texture_width) / float(s->w),
                           float(info.max_texture_height) / float(s->h));
        // Both sides shrink by the same factor: 8192x2048 with a limit of 4096 becomes 4096x1024.
        // The max keeps a very thin picture at least one pixel wide.
        int w = std::max(1, int(float(s->w) * k)), h = std::max(1, int(float(s->h) * k));
        SDL_Surface* smaller =
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        if (smaller && SDL_SoftStretchLinear(s, nullptr, smaller, nullptr) == 0) {
            // Sprite rectangles are multiplied by this scale, so it has to shrink with the pixels.
            // It is worked out before s is freed.
            img.rasterScale *= float(w) / float(s->w);
            SDL_FreeSurface(s);
            img.surface = s = smaller;
            if (img.premultiplied) SDL_FreeSurface(img.premultiplied);
            img.premultiplied = nullptr;  // made again from the smaller pixels when needed
        } else if (smaller) {
            SDL_FreeSurface(smaller);
        }
    }
    SDL_Texture* t = SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (!t) {
        Log::Error(img.file + ": cannot make a texture (" + SDL_GetError() + ")");
        return false;
    }
    SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Listed so that ReleaseTextures can destroy it, as the image does not do so itself.
    b.ownTextures.push_back(t);
    img.texture = t;
    img.placed = {0, 0, s->w, s->h};
    img.textureW = s->w;
    img.textureH = s->h;
    return true;
}

// Gives 0 without a renderer, even if a soft target is set; DrawFrame takes the surface's own size
// then.
int RenderBackend::targetWidth() {
    int w = 0, h = 0;
    if (B().renderer) SDL_GetRendererOutputSize(B().renderer, &w, &h);
    return w;
}
int RenderBackend::targetHeight() {
    int w = 0, h = 0;
    if (B().renderer) SDL_GetRendererOutputSize(B().renderer, &w, &h);
    return h;
}

void RenderBackend::DrawFrame() {
    SDL_Renderer* r = B().renderer;
    SDL_Surface* surface = B().softTarget;
    if (!r && !surface) return;
    int w = surface ? surface->w : targetWidth(), h = surface ? surface->h : targetHeight();
    SoftRaster::Target soft;
    if (surface)
        soft = {static_cast<uint32_t*>(surface->pixels), w, h, surface->pitch / 4, 0, 0, w, h};
    auto clear = [&](Color c) {
        // The colour's alpha is ignored, so the background is opaque.
        SDL_Color k = ToSdl(c);
        if (surface)
            SoftRaster::Clear(soft, {k.r, k.g, k.b, 255});
        else {
            SDL_SetRenderDrawColor(r, k.r, k.g, k.b, 255);
            SDL_RenderClear(r);
        }
    };
    Graphics::FrameStats stats;
    // The painter sets a clip only when one is pushed or popped, so one left on the renderer would
    // cut off the first items.
    if (!surface) SDL_RenderSetClipRect(r, nullptr);

    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    if (World::HasCurrent()) {
        for (Renderer* rd : FindObjectsOfType<Renderer>())
            if (rd->enabled()) renderers.push_back(rd);
        cameras = Camera::allCameras();
    }
    // A first camera with a solid colour clears the target itself; otherwise the frame starts
    // black.
    if (cameras.empty() || cameras.front()->clearFlags != Camera::ClearFlags::SolidColor) {
        clear({0, 0, 0, 1});
    }

    auto& submits = Submits();
    SdlPainter painter(r, surface ? &soft : nullptr, stats);
    for (Camera* cam : cameras) {
        if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
            clear(cam->backgroundColor);
        }
        float ppu = 1;
        Affine2D view = CameraView(*cam, w, h, ppu);
        painter.SetView(view, ppu);
        Quaternion inv = cam->transform().rotation().Inverse();
        Vector3 camPos = cam->transform().position();
        auto depthOf = [&](float z, Vector3 at) {
            // Depth along the camera's viewing direction, which also holds for a turned camera:
            // only the z of the rotated offset counts.
            return (inv * (Vector3{at.x, at.y, z} - camPos)).z;
        };
        std::vector<Item> items;
        items.reserve(renderers.size() + 8);
        long seq = 0;
        for (Renderer* rd : renderers) {
            int layer = rd->gameObject()->layer();
            // Layers outside 0 to 31 have no bit in the mask and are drawn by each camera. A
            // hidden renderer still uses up its number, so the numbering is the same for each
            // camera.
            if (layer >= 0 && layer < 32 && !(uint32_t(cam->cullingMask) & (1u << layer))) {
                ++seq;
                continue;
            }
            Vector3 at = rd->transform().position();
            Item it{rd->sortingOrder, depthOf(rd->SortZ(), at), seq++};
            it.renderer = rd;
            items.push_back(it);
        }
        for (auto& d : Drawers())
            if (d.space == Graphics::Space::World) {
                // Drawers have a z but no position, so the camera's x and y are used and cancel
                // out. Adding seq places them after the renderers when order and depth are equal.
                Item it{d.drawer->drawOrder(), depthOf(d.drawer->drawZ(), camPos), seq + d.order};
                it.drawer = d.drawer;
                items.push_back(it);
            }
        for (auto& s : submits)
            if (s.space == Graphics::Space::World) {
                Item it{s.sortingOrder, depthOf(s.z, camPos), seq + s.order};
                // Points into the submitted draws, which must therefore stay where they are until
                // the items have been drawn.
                it.submit = &s.draw;
                items.push_back(it);
            }
        // Sorting order, then farther first, then creation order.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            if (std::fabs(a.z - b.z) > 1e-5f) return a.z > b.z;
            return a.seq < b.seq;
        });
        for (auto& it : items) {
            if (it.renderer && B().interpolation > 0) {
                // Bodies step at the physics rate; draw them where they are between steps.
                Vector2 offset = InterpolationOffset(*it.renderer);
                // The shift is applied in world units before the view, and the plain view is put
                // back afterwards so that the next item is not moved too.
                painter.SetView(view * Affine2D::Translate(offset), ppu);
                it.renderer->Render(painter);
                painter.SetView(view, ppu);
            } else if (it.renderer)
                it.renderer->Render(painter);
            else if (it.drawer)
                it.drawer->Draw(painter);
            else
                (*it.submit)(painter);
            // An item may leave additive blending on; resetting it here keeps that from reaching
            // the next one.
            painter.SetBlendMode(BlendMode::Alpha);
        }
        stats.items += int(items.size());
    }

    // Screen space: pixels from the bottom left.
    painter.SetView(Affine2D{1, 0, 0, -1, 0, float(h)}, 1);
    std::vector<Item> screen;
    for (auto& d : Drawers())
        if (d.space == Graphics::Space::Screen) {
            Item it{d.drawer->drawOrder(), 0, d.order};
            it.drawer = d.drawer;
            screen.push_back(it);
        }
    for (auto& s : submits)
        if (s.space == Graphics::Space::Screen) {
            Item it{s.sortingOrder, 0, s.order};
            it.submit = &s.draw;
            screen.push_back(it);
        }
    // Screen items have no depth. Where order and number are both equal, the stable sort keeps
    // drawers ahead of submitted draws, as they were added first.
    std::stable_sort(screen.begin(), screen.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (auto& it : screen) {
        if (it.drawer)
            it.drawer->Draw(painter);
        else
            (*it.submit)(painter);
        painter.SetBlendMode(BlendMode::Alpha);
    }
    stats.items += int(screen.size());
    // The painter's destructor would flush too late: the last batch has to be counted before the
    // stats are copied below.
    painter.Flush();
    if (!surface) SDL_RenderSetClipRect(r, nullptr);
    SetLastFrameStats(stats);
}

// ---------------------------------------------------------------- the render system

namespace {
class RenderSystem final : public EngineSystem {
  public:
    RenderSystem() {
        // With the fraction at 1 the shift in InterpolationOffset is 0, so a new world draws its
        // bodies where they stand until OnPhysicsStep has run.
        B().stepFraction = 1;
    }
    const char* name() const override { return "render"; }

    // Runs after the physics steps (SystemOrder), so the fraction is this frame's.
    void OnPhysicsStep(float) override {
        float fixed = World::Current().project().fixedTimestep;
        B().stepFraction = Physics2D::StepFraction();
        // A step of 0 or less falls back to 0.02 here, because 0 would switch interpolation off in
        // DrawFrame.
        B().interpolation = RenderBackend::interpolate ? (fixed > 0 ? fixed : 0.02f) : 0;
    }

    // Advances trails and particles by the frame's time without asking Display::ShouldRender, so
    // the effects keep pace when a frame is not drawn.
    void OnLateUpdate() override {
        float dt = World::Current().deltaTime;
        for (TrailRenderer* t : FindObjectsOfType<TrailRenderer>())
            if (t->enabled()) t->Tick(dt);
        for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>())
            if (p->enabled()) p->Tick(dt);
    }

    void OnRender() override {
        if (!Display::ShouldRender()) return;
        RenderBackend::DrawFrame();
        // Runs only after a frame was really drawn, so the hook can count on a finished picture.
        if (RenderBackend::afterDraw) RenderBackend::afterDraw();
    }

    // Cleared here and not in DrawFrame, so draws submitted in a frame that is not rendered do not
    // pile up into the next one.
    void OnEndOfFrame() override { RenderBackend::Submits().clear(); }
};

// The constant exists for its initialiser, which registers the factory during static
// initialisation; the comma expression then yields true.
[[maybe_unused]] const bool g_registered =
    (World::RegisterSystemFactory(SystemOrder::Render, [](World&) { return std::make_unique<RenderSystem>(); }),
     true);
}  // namespace
