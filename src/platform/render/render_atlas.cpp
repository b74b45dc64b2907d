// Atlas pages: small pictures share large textures, packed on shelves with padded edges;
// large ones get a texture of their own. Textures follow the renderer's generation.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/detail/render_state.h"

std::function<void()> RenderBackend::afterDraw;
bool RenderBackend::interpolate = false;

namespace RenderDetail {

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
    int w = s->w + 2 * Graphics::AtlasPadding, h = s->h + 2 * Graphics::AtlasPadding, x = 0, y = 0;
    Page* page = nullptr;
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
        if (!page->Place(w, h, x, y)) return false;
    }
    auto buf = Padded(s, Graphics::AtlasPadding);
    SDL_Rect r{x, y, w, h};
    SDL_UpdateTexture(page->texture, &r, buf.data(), w * 4);
    tex = page->texture;
    placed = {x + Graphics::AtlasPadding, y + Graphics::AtlasPadding, s->w, s->h};
    return true;
}

}  // namespace RenderDetail

using namespace RenderDetail;

SpriteImage::~SpriteImage() {
    if (!sized.empty()) RenderBackend::ForgetSizedRasters(*this);
    if (surface) SDL_FreeSurface(surface);
    if (premultiplied) SDL_FreeSurface(premultiplied);
}

std::shared_ptr<SpriteImage> RenderBackend::MakeImage(SDL_Surface* surface, const std::string& name,
                                                      float scale) {
    auto img = std::make_shared<SpriteImage>();
    img->file = name;
    img->surface = surface;
    img->rasterScale = scale;
    return img;
}

SDL_Renderer* RenderBackend::renderer() { return B().renderer; }
void RenderBackend::SetSoftTarget(SDL_Surface* s) { B().softTarget = s; }
unsigned RenderBackend::generation() { return B().generation; }

void RenderBackend::SetRenderer(SDL_Renderer* r) {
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
    img.generation = b.generation;
    img.texture = nullptr;
    SDL_Surface* s = img.surface;
    if (s->w <= Graphics::OwnTextureAbove && s->h <= Graphics::OwnTextureAbove) {
        if (Pack(b.pages, Graphics::AtlasPageSize, Graphics::MaxAtlasPages, s, img.texture,
                 img.placed)) {
            img.textureW = img.textureH = Graphics::AtlasPageSize;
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
        int w = std::max(1, int(float(s->w) * k)), h = std::max(1, int(float(s->h) * k));
        SDL_Surface* smaller =
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        if (smaller && SDL_SoftStretchLinear(s, nullptr, smaller, nullptr) == 0) {
            img.rasterScale *= float(w) / float(s->w);
            SDL_FreeSurface(s);
            img.surface = s = smaller;
            if (img.premultiplied) SDL_FreeSurface(img.premultiplied);
            img.premultiplied = nullptr;  // made again from the smaller pixels when needed
            img.uniform.clear();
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
    b.ownTextures.push_back(t);
    img.texture = t;
    img.placed = {0, 0, s->w, s->h};
    img.textureW = s->w;
    img.textureH = s->h;
    return true;
}

// The viewport: the whole frame texture, or in a browser the play area of the window's
// framebuffer the frame is drawn into directly (window.cpp).
int RenderBackend::targetWidth() {
    SDL_Rect v{};
    if (B().renderer) SDL_RenderGetViewport(B().renderer, &v);
    return v.w;
}
int RenderBackend::targetHeight() {
    SDL_Rect v{};
    if (B().renderer) SDL_RenderGetViewport(B().renderer, &v);
    return v.h;
}
