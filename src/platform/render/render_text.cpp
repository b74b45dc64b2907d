// Text: the bundled fonts, UTF-8 decoding, line layout with word wrap, and the glyph cache
// with its pages.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/detail/render_state.h"

namespace RenderDetail {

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
    if (!main || cp < 0x80 || TTF_GlyphIsProvided32(main, cp)) return main;
    TTF_Font* fallback = OpenFace(bold ? 3 : 2, "Fonts/VLPGothic-Kana", px);
    return fallback && TTF_GlyphIsProvided32(fallback, cp) ? fallback : main;
}

int Kerning(uint32_t prev, uint32_t cp, bool bold, int px) {
    auto key = std::make_tuple(prev, cp, px, bold);
    auto it = B().kernings.find(key);
    if (it != B().kernings.end()) return it->second;
    TTF_Font* f = GlyphFace(cp, bold, px);
    int k = f && f == GlyphFace(prev, bold, px) ? TTF_GetFontKerningSizeGlyphs32(f, prev, cp) : 0;
    B().kernings.emplace(key, k);
    return k;
}

// Decodes one UTF-8 code point; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

int Advance(uint32_t cp, bool bold, int px) {
    auto key = std::make_tuple(cp, px, bold);
    auto it = B().advances.find(key);
    if (it != B().advances.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    TTF_Font* f = GlyphFace(cp, bold, px);
    if (!f || TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    B().advances.emplace(key, adv);
    return adv;
}

// Lays out `text` at `px` pixels; lines break at '\n' and, when wrapPx > 0, between words.
// Lines align within the block's width by `align` (0 left, 1 centre, 2 right).
TextLayout Layout(std::string_view text, int px, bool bold, float wrapPx, int align) {
    TextLayout out;
    out.px = px;
    auto skip = B().lineSkips.find({px, bold});
    if (skip == B().lineSkips.end()) {
        TTF_Font* f = Face(bold, px);
        if (!f) return out;
        skip = B().lineSkips.emplace(std::pair{px, bold}, TTF_FontLineSkip(f)).first;
    }
    float lineSkip = float(skip->second);
    struct Line {
        std::vector<std::pair<uint32_t, float>> glyphs;  // code point, x
        float width = 0;
    };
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
        uint32_t prev = lines.back().glyphs.empty() ? 0 : lines.back().glyphs.back().first;
        for (size_t k = i; k < j; ++k) {
            if (prev) wordW += float(Kerning(prev, cps[k], bold, px));
            wordW += float(Advance(cps[k], bold, px));
            prev = cps[k];
        }
        Line& line = lines.back();
        if (wrapPx > 0 && !line.glyphs.empty() && line.width + wordW > wrapPx) {
            lines.emplace_back();
            while (i < j && cps[i] == ' ') ++i;  // a wrapped line does not start with spaces
        }
        Line& cur = lines.back();
        for (size_t k = i; k < j; ++k) {
            uint32_t p = cur.glyphs.empty() ? 0 : cur.glyphs.back().first;
            if (p) cur.width += float(Kerning(p, cps[k], bold, px));
            cur.glyphs.push_back({cps[k], cur.width});
            cur.width += float(Advance(cps[k], bold, px));
        }
        i = j;
    }
    for (auto& l : lines) out.width = std::max(out.width, l.width);
    out.height = lineSkip * float(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        float shift = align == 0   ? 0
                      : align == 1 ? (out.width - lines[li].width) / 2
                                   : out.width - lines[li].width;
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
            for (int k = 0; k < 3; ++k) dst[x * 4 + k] = uint8_t((src[x * 4 + k] * a + 127) / 255);
            dst[x * 4 + 3] = uint8_t(a);
        }
    }
    return out;
}

void ClearGlyphs() {
    for (auto& [key, g] : B().glyphs) {
        SDL_FreeSurface(g.surface);
        if (g.premultiplied) SDL_FreeSurface(g.premultiplied);
    }
    B().glyphs.clear();
    B().advances.clear();
    B().kernings.clear();
    if (B().renderer)
        for (auto& p : B().glyphPages) SDL_DestroyTexture(p.texture);
    B().glyphPages.clear();
}

// The glyph's pixels, and with `upload` its place on a glyph page of the renderer.
const Glyph* GetGlyph(uint32_t cp, int px, bool bold, bool upload) {
    auto key = std::make_tuple(cp, px, bold);
    auto it = B().glyphs.find(key);
    if (it == B().glyphs.end()) {
        if (B().glyphs.size() > size_t(Graphics::MaxCachedGlyphs)) ClearGlyphs();
        TTF_Font* f = GlyphFace(cp, bold, px);
        if (!f) return nullptr;
        int minx = 0, maxx, miny, maxy, adv = 0;
        TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv);
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
        if (!raw) return nullptr;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(raw);
        if (!s) return nullptr;
        Glyph g;
        g.surface = s;
        g.premultiplied = Premultiply(s);
        g.offsetX = std::min(0, minx);
        if (TTF_Font* main = Face(bold, px); main != f)
            g.offsetY = TTF_FontAscent(main) - TTF_FontAscent(f);
        g.advance = adv;
        g.height = s->h;
        it = B().glyphs.emplace(key, g).first;
    }
    Glyph& g = it->second;
    if (upload && !g.texture && B().renderer) {
        if (!Pack(B().glyphPages, Graphics::GlyphPageSize, Graphics::MaxGlyphPages, g.surface,
                  g.texture, g.placed)) {
            // Pages full: start them over; glyphs still in use are packed again on demand.
            for (auto& p : B().glyphPages) SDL_DestroyTexture(p.texture);
            B().glyphPages.clear();
            for (auto& [k, other] : B().glyphs) other.texture = nullptr;
            if (!Pack(B().glyphPages, Graphics::GlyphPageSize, Graphics::MaxGlyphPages, g.surface,
                      g.texture, g.placed))
                return nullptr;
        }
    }
    return &g;
}

}  // namespace RenderDetail
