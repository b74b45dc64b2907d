// The frame painter: quads, triangles and text batched per texture into SDL geometry calls,
// or rasterised offscreen for headless frames; clipping and blend modes.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/render/detail/render_state.h"

namespace RenderDetail {
namespace {
bool FullyOpaque(const SDL_Surface* s, int inset);
bool g_skipHidden = true;

// One offscreen drawing step, kept until the frame is drawn. `hold` is a reference on the
// surface the texture points into, so a glyph cache reset or a picture dropped mid-frame
// cannot free pixels still to be drawn (and a kept step's pixels cannot change under it).
struct Op {
    enum class Kind { Clear, Quad, Triangle } kind = Kind::Quad;
    SoftRaster::Rgba8 color{0, 0, 0, 0};
    bool additive = false, textured = false, opaque = false, opaqueInside = false;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    SoftRaster::Texture tex;
    SDL_Surface* hold = nullptr;
    Affine2D m;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    SoftRaster::Corner k[3];
};

bool SameTexture(const SoftRaster::Texture& a, const SoftRaster::Texture& b) {
    return a.rgba == b.rgba && a.width == b.width && a.height == b.height && a.pitch == b.pitch &&
           a.boxX0 == b.boxX0 && a.boxY0 == b.boxY0 && a.boxX1 == b.boxX1 && a.boxY1 == b.boxY1;
}

bool SameAffine(const Affine2D& a, const Affine2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameCorner(const SoftRaster::Corner& a, const SoftRaster::Corner& b) {
    return a.p.x == b.p.x && a.p.y == b.p.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
           std::memcmp(&a.c, &b.c, sizeof a.c) == 0;
}

// Whether two steps paint the same pixels over the same target.
bool SameOp(const Op& a, const Op& b) {
    if (a.kind != b.kind || std::memcmp(&a.color, &b.color, sizeof a.color) != 0 ||
        a.additive != b.additive || a.textured != b.textured || a.clipX0 != b.clipX0 ||
        a.clipY0 != b.clipY0 || a.clipX1 != b.clipX1 || a.clipY1 != b.clipY1)
        return false;
    if (a.textured && (a.hold != b.hold || !SameTexture(a.tex, b.tex))) return false;
    switch (a.kind) {
        case Op::Kind::Clear:
            return true;
        case Op::Kind::Quad:
            return SameAffine(a.m, b.m) && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 &&
                   a.v1 == b.v1;
        case Op::Kind::Triangle:
            return SameCorner(a.k[0], b.k[0]) && SameCorner(a.k[1], b.k[1]) &&
                   SameCorner(a.k[2], b.k[2]);
    }
    return false;
}

void Release(std::vector<Op>& ops) {
    for (auto& op : ops) SDL_FreeSurface(op.hold);
    ops.clear();
}

// The still part of the scene: the pixels after a frame's first steps (from its covering
// bottom layer on) that were the same as the frame before's. A frame that starts with those
// same steps copies the pixels and draws only the rest (a moving sun over a still stage).
struct LayerCache {
    std::vector<Op> last;  // the last frame's steps from its covering layer on
    std::vector<Op> kept;  // the steps `pixels` hold
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ~LayerCache() {
        Release(last);
        Release(kept);
    }
};
LayerCache g_layer;

class SdlPainter final : public FramePainter {
  public:
    // `soft`: draw with the offscreen rasteriser into that target instead of the renderer.
    SdlPainter(SDL_Renderer* r, SoftRaster::Target* soft, Graphics::FrameStats& stats)
        : r_(r), soft_(soft), stats_(stats) {}
    ~SdlPainter() override {
        Flush();
        for (auto& op : ops_) SDL_FreeSurface(op.hold);
    }

    // Vertices are placed in device pixels as they are queued, so a new view needs no flush.
    void SetView(const Affine2D& view, float ppu) override {
        view_ = view;
        ppu_ = ppu;
    }

    void Quad(const Sprite* sprite, const Affine2D& placement, Color color, Rect uv, bool flipX,
              bool flipY) override {
        if (color.a <= 0) return;
        Source src;
        float u0, v0, u1, v1;  // texture coordinates of the uv rect's bottom-left and top-right
        Affine2D m = view_ * placement;
        Affine2D sizedBy = rasterPlacement_ ? view_ * *rasterPlacement_ : m;
        if (!Resolve(sprite, uv, src, u0, v0, u1, v1, &sizedBy)) return;
        if (soft_ && slicing_.centre && !src.solid) NarrowToUniform(src, u0, v0, u1, v1);
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        Emit(src, m, u0, v0, u1, v1, ToSdl(color));
        if (Slanted(m)) Feather(src, m, u0, v0, u1, v1, ToSdl(color));
    }

    void Triangles(const Sprite* sprite, const Vertex2D* v, size_t count) override {
        Source src;
        float u0, v0, u1, v1;
        if (!Resolve(sprite, {0, 0, 1, 1}, src, u0, v0, u1, v1)) return;
        if (soft_) {
            ++stats_.drawCalls;
            for (size_t i = 0; i + 2 < count; i += 3) {
                SoftRaster::Corner k[3];
                for (int j = 0; j < 3; ++j) {
                    const Vertex2D& x = v[i + j];
                    SDL_Color c = ToSdl(x.color);
                    k[j] = {view_.Apply(x.position),
                            {c.r, c.g, c.b, c.a},
                            {u0 + (u1 - u0) * x.uv.x, v0 + (v1 - v0) * x.uv.y}};
                }
                RecordTriangle(src, k[0], k[1], k[2]);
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
        float k = style.size / float(ipx);
        return {l.width * k, l.height * k};
    }

    void Text(std::string_view text, const Affine2D& placement, const TextStyle& style) override {
        float scale = std::sqrt(std::fabs(placement.Determinant()));
        DrawText(text, placement, style, scale, 0, nullptr);
    }

    void TextInRect(std::string_view text, const Rect& box, const TextStyle& style,
                    bool wrap) override {
        DrawText(text, Affine2D{}, style, 1, wrap ? box.width : 0, &box);
    }

    void SetBlendMode(BlendMode mode) override {
        if (mode == blend_) return;
        FlushBatch();
        blend_ = mode;
    }

    void PushClip(const Rect& r) override {
        FlushBatch();
        // To device pixels (y down), intersected with the current clip.
        Vector2 a = view_.Apply({r.x, r.y}), b = view_.Apply({r.xMax(), r.yMax()});
        SDL_Rect d{int(std::lround(std::min(a.x, b.x))), int(std::lround(std::min(a.y, b.y))), 0,
                   0};
        d.w = int(std::lround(std::max(a.x, b.x))) - d.x;
        d.h = int(std::lround(std::max(a.y, b.y))) - d.y;
        if (!clips_.empty()) {
            SDL_Rect out;
            if (!SDL_IntersectRect(&clips_.back(), &d, &out)) out = {d.x, d.y, 0, 0};
            d = out;
        }
        clips_.push_back(d);
        ApplyClip();
    }

    void PopClip() override {
        FlushBatch();
        if (!clips_.empty()) clips_.pop_back();
        ApplyClip();
    }

    float pixelsPerUnit() const override { return ppu_; }

    void Clear(Color c) override {
        SDL_Color k = ToSdl(c);
        if (soft_) {
            Op op;
            op.kind = Op::Kind::Clear;
            op.color = {k.r, k.g, k.b, 255};
            Record(op);
            return;
        }
        FlushBatch();
        SDL_SetRenderDrawColor(r_, k.r, k.g, k.b, 255);
        SDL_RenderClear(r_);
    }

    void Flush() override {
        if (soft_)
            DrawRecorded();
        else
            FlushBatch();
    }

  private:
    void FlushBatch() {
        if (indices_.empty()) return;
        SDL_BlendMode mode =
            blend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_SetTextureBlendMode(tex_, mode);
        SDL_RenderGeometry(r_, tex_, verts_.data(), int(verts_.size()), indices_.data(),
                           int(indices_.size()));
        ++stats_.drawCalls;
        verts_.clear();
        indices_.clear();
    }

    // What a quad samples: an atlas texture (renderer) or a picture's own pixels (offscreen).
    struct Source {
        SDL_Texture* texture = nullptr;
        SoftRaster::Texture soft;
        bool solid = false;
        bool opaque = false;            // every texel it can sample has alpha 255
        bool opaqueInside = false;      // ... but for the picture's outermost texels
        SDL_Surface* pixels = nullptr;  // offscreen: the surface `soft` points into
        SpriteImage* image = nullptr;   // offscreen: the picture `pixels` belongs to
    };

    void Record(Op& op, const Source* src = nullptr) {
        op.additive = blend_ == BlendMode::Additive;
        op.clipX0 = soft_->clipX0, op.clipY0 = soft_->clipY0;
        op.clipX1 = soft_->clipX1, op.clipY1 = soft_->clipY1;
        if (src && !src->solid) {
            op.textured = true;
            op.tex = src->soft;
            op.opaque = src->opaque;
            op.opaqueInside = src->opaqueInside;
            op.hold = src->pixels;
            if (op.hold) ++op.hold->refcount;
        }
        ops_.push_back(op);
    }

    void RecordTriangle(const Source& src, const SoftRaster::Corner& a, const SoftRaster::Corner& b,
                        const SoftRaster::Corner& c) {
        Op op;
        op.kind = Op::Kind::Triangle;
        op.k[0] = a, op.k[1] = b, op.k[2] = c;
        Record(op, &src);
    }

    // Whether `op` paints every pixel of the target opaquely, hiding all drawn before it.
    bool Covers(const Op& op) const {
        const SoftRaster::Target& t = *soft_;
        if (op.clipX0 > 0 || op.clipY0 > 0 || op.clipX1 < t.width || op.clipY1 < t.height)
            return false;
        if (op.kind == Op::Kind::Clear) return true;
        if (op.kind != Op::Kind::Quad || op.additive || op.color.a != 255) return false;
        if (op.textured && !op.opaque && !op.opaqueInside) return false;
        if (std::fabs(op.m.Determinant()) < 1e-9f) return false;
        // The target's corners inside the unit square (with a margin): then every pixel
        // centre is too.
        Affine2D inv = op.m.Inverse();
        const float kMargin = 1e-3f;
        for (Vector2 p : {Vector2{0, 0}, Vector2{float(t.width), 0}, Vector2{0, float(t.height)},
                          Vector2{float(t.width), float(t.height)}}) {
            Vector2 q = inv.Apply(p);
            if (q.x < kMargin || q.x > 1 - kMargin || q.y < kMargin || q.y > 1 - kMargin)
                return false;
            // A picture rasterised to a size its edges do not fall on has soft outer texels:
            // it still covers when no sample reaches them.
            float u = op.u0 + (op.u1 - op.u0) * q.x, v = op.v0 + (op.v1 - op.v0) * q.y;
            if (op.textured && !op.opaque &&
                (u < 1.5f || v < 1.5f || u > float(op.tex.width) - 1.5f ||
                 v > float(op.tex.height) - 1.5f))
                return false;
        }
        return true;
    }

    // Draws the recorded frame, starting from its last step that hides everything before.
    void DrawRecorded() {
        if (ops_.empty()) return;
        size_t start = ops_.size();
        if (g_skipHidden) {
            while (start > 0 && !Covers(ops_[start - 1])) --start;
            if (start > 0) --start;
        } else
            start = 0;
        SoftRaster::Target& t = *soft_;
        const int keep[4] = {t.clipX0, t.clipY0, t.clipX1, t.clipY1};
        LayerCache& c = g_layer;
        const bool cache = g_skipHidden && start < ops_.size() && Covers(ops_[start]);
        const size_t none = size_t(-1);
        size_t from = start, snapshotAt = none;
        if (cache) {
            if (c.width != t.width || c.height != t.height) Release(c.kept), Release(c.last);
            // Steps equal to the last frame's: still, worth keeping once drawn.
            size_t still = 0;
            while (start + still < ops_.size() && still < c.last.size() &&
                   SameOp(ops_[start + still], c.last[still]))
                ++still;
            size_t kept = c.kept.size();
            bool reuse = kept > 0 && start + kept <= ops_.size();
            for (size_t i = 0; reuse && i < kept; ++i) reuse = SameOp(ops_[start + i], c.kept[i]);
            if (reuse) {
                CopyRows(c.pixels.data(), t, false);
                from = start + kept;
            }
            if (still > (reuse ? kept : 0)) snapshotAt = start + still;
        }
        for (size_t i = from; i < ops_.size(); ++i) {
            if (i == snapshotAt) Keep(start, i);
            const Op& op = ops_[i];
            t.clipX0 = op.clipX0, t.clipY0 = op.clipY0, t.clipX1 = op.clipX1, t.clipY1 = op.clipY1;
            const SoftRaster::Texture* tex = op.textured ? &op.tex : nullptr;
            switch (op.kind) {
                case Op::Kind::Clear:
                    SoftRaster::Clear(t, op.color);
                    break;
                case Op::Kind::Quad:
                    SoftRaster::Quad(t, op.m, tex, op.u0, op.v0, op.u1, op.v1, op.color,
                                     op.additive);
                    break;
                case Op::Kind::Triangle:
                    SoftRaster::Triangle(t, op.k[0], op.k[1], op.k[2], tex, op.additive);
                    break;
            }
        }
        if (snapshotAt == ops_.size()) Keep(start, snapshotAt);
        t.clipX0 = keep[0], t.clipY0 = keep[1], t.clipX1 = keep[2], t.clipY1 = keep[3];
        if (cache) {
            // This frame's steps are the next one's comparison (their references move along).
            Release(c.last);
            c.last.assign(ops_.begin() + long(start), ops_.end());
            c.width = t.width, c.height = t.height;
            ops_.resize(start);
        } else if (!c.last.empty()) {
            Release(c.last);
        }
        Release(ops_);
    }

    // Copies the whole target into `pixels` (`out`) or back from them.
    void CopyRows(uint32_t* pixels, SoftRaster::Target& t, bool out) {
        const size_t w = size_t(t.width);
        for (int y = 0; y < t.height; ++y) {
            uint32_t* row = t.pixels + size_t(y) * t.stride;
            uint32_t* kept = pixels + size_t(y) * w;
            std::memcpy(out ? kept : row, out ? row : kept, w * 4);
        }
    }

    // Keeps the target as drawn by steps [start, end) in the layer cache.
    void Keep(size_t start, size_t end) {
        LayerCache& c = g_layer;
        SoftRaster::Target& t = *soft_;
        Release(c.kept);
        for (size_t i = start; i < end; ++i) {
            c.kept.push_back(ops_[i]);
            if (ops_[i].hold) ++ops_[i].hold->refcount;
        }
        c.width = t.width, c.height = t.height;
        c.pixels.resize(size_t(t.width) * size_t(t.height));
        CopyRows(c.pixels.data(), t, true);
    }

    // Quantised pixel size of text so that a slowly scaling label does not make a glyph set
    // per frame: exact below 32 px, then steps of about 6 %.
    static int PixelSize(float wanted) {
        if (!(wanted >= 1)) return 0;
        if (wanted > 512) wanted = 512;
        if (wanted < 32) return int(std::lround(wanted));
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
            left = box->x + (box->width - bw) * (col * 0.5f);
            top = box->yMax() - (box->height - bh) * (row * 0.5f);
        }
        SDL_Color c = ToSdl(style.color);
        Affine2D m = view_ * placement;
        for (const auto& g : l.glyphs) {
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
                src.pixels = pm;
                Emit(src, q, 0, float(gl->surface->h), float(gl->surface->w), 0, c);
            } else {
                if (!gl->texture) continue;
                src.texture = gl->texture;
                float u0 = float(gl->placed.x) / Graphics::GlyphPageSize,
                      u1 = float(gl->placed.x + gl->placed.w) / Graphics::GlyphPageSize;
                float vt = float(gl->placed.y) / Graphics::GlyphPageSize,
                      vb = float(gl->placed.y + gl->placed.h) / Graphics::GlyphPageSize;
                Emit(src, q, u0, vb, u1, vt, c);
            }
        }
    }

    // Device pixels per source pixel of `sprite` for the part `uv` placed by `m` (device
    // pixels): the larger of the two axes, so neither is drawn blurred. A nine-slice piece
    // asks for its border's scale. 0 when unknown.
    float ShownScale(const Sprite& sprite, const Rect& uv, const Affine2D* m) const {
        if (slicing_.borderScale > 0) {
            Affine2D d = view_ * slicing_.placement;
            return slicing_.borderScale * std::sqrt(std::fabs(d.Determinant()));
        }
        if (!m || !(uv.width > 0) || !(uv.height > 0) || sprite.rect.width <= 0 ||
            sprite.rect.height <= 0)
            return 0;
        float sx = std::hypot(m->a, m->b) / (uv.width * sprite.rect.width);
        float sy = std::hypot(m->c, m->d) / (uv.height * sprite.rect.height);
        return std::max(sx, sy);
    }

    // A nine-slice centre whose texels (all it can sample) hold one value is drawn from one
    // of them: the rasteriser then fills instead of filtering.
    void NarrowToUniform(Source& src, float u0, float v0, float u1, float v1) {
        SoftRaster::Texture& t = src.soft;
        int x0 = std::max(t.boxX0, int(std::floor(std::min(u0, u1) - 0.5f)));
        int x1 = std::min(t.boxX1, int(std::floor(std::max(u0, u1) - 0.5f)) + 2);
        int y0 = std::max(t.boxY0, int(std::floor(std::min(v0, v1) - 0.5f)));
        int y1 = std::min(t.boxY1, int(std::floor(std::max(v0, v1) - 0.5f)) + 2);
        if (x0 >= x1 || y0 >= y1 || !src.image) return;
        bool same = true;
        bool known = false;
        for (const auto& k : src.image->uniform)
            if (k.x0 == x0 && k.y0 == y0 && k.x1 == x1 && k.y1 == y1) {
                same = k.same;
                known = true;
                break;
            }
        if (!known) {
            const uint32_t first =
                *reinterpret_cast<const uint32_t*>(t.rgba + size_t(y0) * t.pitch + size_t(x0) * 4);
            for (int y = y0; y < y1 && same; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(t.rgba + size_t(y) * t.pitch);
                for (int x = x0; x < x1; ++x)
                    if (row[x] != first) {
                        same = false;
                        break;
                    }
            }
            if (src.image->uniform.size() >= 16) src.image->uniform.clear();
            src.image->uniform.push_back({x0, y0, x1, y1, same});
        }
        if (!same) return;
        t.boxX0 = x0, t.boxY0 = y0, t.boxX1 = x0 + 1, t.boxY1 = y0 + 1;
    }

    // Texture coordinates of the part `uv` of `sprite`: normalised atlas coordinates for the
    // renderer, texel coordinates in the picture for the rasteriser. The picture is the
    // raster made for the size `m` shows it at.
    bool Resolve(const Sprite* sprite, Rect uv, Source& src, float& u0, float& v0, float& u1,
                 float& v1, const Affine2D* m = nullptr) {
        if (!sprite) {
            src.solid = true;
            if (soft_) {
                u0 = v0 = u1 = v1 = 0;
                return true;
            }
            // Solid colour: the middle of the built-in white square, so fills batch with
            // the sprites that share its atlas page.
            static SpriteRef white = Sprites::White();
            sprite = white.get();
            uv = {0.5f, 0.5f, 0, 0};
        }
        SpriteImage* img = sprite->image.get();
        if (!img) return false;
        SpriteImage* sized = &RenderBackend::RasterFor(*img, ShownScale(*sprite, uv, m));
        if (sized != img && RenderBackend::EnsurePixels(*sized)) img = sized;
        if (!RenderBackend::EnsurePixels(*img)) return false;
        float s = img->rasterScale;
        float imgH = float(img->surface->h);
        // The sprite's rect in the picture's pixels, y down from the picture's top.
        float rx = sprite->rect.x * s, rw = sprite->rect.width * s, rh = sprite->rect.height * s;
        float ryTop = imgH - (sprite->rect.y + sprite->rect.height) * s;
        float px0 = rx + uv.x * rw, px1 = px0 + uv.width * rw;
        float pyBottom = ryTop + (1 - uv.y) * rh, pyTop = pyBottom - uv.height * rh;
        if (soft_) {
            if (!img->premultiplied) {
                img->premultiplied = Premultiply(img->surface);
                img->opaque = img->premultiplied && FullyOpaque(img->premultiplied, 0);
                img->opaqueInside =
                    img->opaque || (img->premultiplied && FullyOpaque(img->premultiplied, 1));
            }
            SDL_Surface* sf = img->premultiplied;
            if (!sf) return false;
            src.pixels = sf;
            src.opaque = img->opaque;
            src.opaqueInside = img->opaqueInside;
            src.image = img;
            src.soft = {static_cast<const uint8_t*>(sf->pixels),
                        sf->w,
                        sf->h,
                        sf->pitch,
                        std::clamp(int(std::floor(rx + 1e-3f)), 0, sf->w - 1),
                        std::clamp(int(std::floor(ryTop + 1e-3f)), 0, sf->h - 1),
                        std::clamp(int(std::ceil(rx + rw - 1e-3f)), 1, sf->w),
                        std::clamp(int(std::ceil(ryTop + rh - 1e-3f)), 1, sf->h),
                        img->opaque};
            u0 = px0, u1 = px1, v0 = pyBottom, v1 = pyTop;
            return true;
        }
        if (!RenderBackend::Upload(*img)) return false;
        src.texture = img->texture;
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
            Op op;
            op.m = m;
            op.u0 = u0, op.v0 = v0, op.u1 = u1, op.v1 = v1;
            op.color = {c.r, c.g, c.b, c.a};
            Record(op, &src);
            return;
        }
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
        for (int q : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + q);
    }

    // Whether the quad's edges run off the pixel grid's axes (rotated or sheared).
    static bool Slanted(const Affine2D& m) {
        const float kTilt = 1e-3f;
        return std::fabs(m.b) > kTilt * (std::fabs(m.a) + std::fabs(m.b)) ||
               std::fabs(m.c) > kTilt * (std::fabs(m.c) + std::fabs(m.d));
    }

    // A slanted edge is cut where the pixel grid falls, in steps. A skirt one device pixel
    // wide outside each edge fades the quad's own edge texels (which the atlas padding
    // repeats) to transparent, so the edge reads smooth; small wedges close the corners.
    void Feather(const Source& src, const Affine2D& m, float u0, float v0, float u1, float v1,
                 SDL_Color c) {
        const float kWidth = 1.0f;  // device pixels
        const Vector2 p[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({1, 1}), m.Apply({0, 1})};
        const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const Vector2 centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
        Vector2 n[4];
        for (int i = 0; i < 4; ++i) {
            Vector2 e = p[(i + 1) % 4] - p[i];
            float len = std::sqrt(e.x * e.x + e.y * e.y);
            if (len < 1e-3f) return;  // degenerate: nothing to smooth
            n[i] = Vector2{e.y, -e.x} * (kWidth / len);
            Vector2 mid = (p[i] + p[(i + 1) % 4]) * 0.5f - centre;
            if (n[i].x * mid.x + n[i].y * mid.y < 0) n[i] = n[i] * -1.0f;
        }
        SDL_Color clear = c;
        clear.a = 0;
        auto tri = [&](Vector2 a, Vector2 ua, SDL_Color ca, Vector2 b, Vector2 ub, SDL_Color cb,
                       Vector2 d, Vector2 ud, SDL_Color cd) {
            if (soft_) {
                RecordTriangle(src, {a, {ca.r, ca.g, ca.b, ca.a}, ua},
                               {b, {cb.r, cb.g, cb.b, cb.a}, ub},
                               {d, {cd.r, cd.g, cd.b, cd.a}, ud});
                return;
            }
            for (auto [pt, t, col] :
                 {std::tuple{a, ua, ca}, std::tuple{b, ub, cb}, std::tuple{d, ud, cd}}) {
                indices_.push_back(int(verts_.size()));
                verts_.push_back(SDL_Vertex{{pt.x, pt.y}, col, {t.x, t.y}});
            }
        };
        if (!soft_) Use(src.texture);
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            Vector2 po = p[i] + n[i], qo = p[j] + n[i];
            tri(p[i], uv[i], c, p[j], uv[j], c, qo, uv[j], clear);
            tri(p[i], uv[i], c, qo, uv[j], clear, po, uv[i], clear);
            // The wedge at corner j between this edge's skirt and the next one's.
            tri(p[j], uv[j], c, qo, uv[j], clear, p[j] + n[j], uv[j], clear);
        }
    }

    void Use(SDL_Texture* tex) {
        if (tex == tex_) return;
        FlushBatch();
        ++stats_.textureSwitches;
        tex_ = tex;
    }

    void ApplyClip() {
        if (soft_) {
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
    std::vector<Op> ops_;
};

// Whether every pixel `inset` or more pixels inside the edges has alpha 255.
bool FullyOpaque(const SDL_Surface* s, int inset) {
    if (s->w <= 2 * inset || s->h <= 2 * inset) return false;
    for (int y = inset; y < s->h - inset; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = inset; x < s->w - inset; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<FramePainter> MakeFramePainter(SDL_Renderer* r, SoftRaster::Target* soft,
                                               Graphics::FrameStats& stats) {
    return std::make_unique<SdlPainter>(r, soft, stats);
}

}  // namespace RenderDetail

void RenderBackend::SetHiddenLayerSkip(bool on) { RenderDetail::g_skipHidden = on; }
