// Pictures at the size they are shown: an SVG is rasterised again for each size step it is
// drawn at, so a 260 px picture shown at 156 px is sampled from 156 px of pixels (sharper
// and cheaper than filtering it down every frame), within one memory budget for them all.
#include <algorithm>
#include <cmath>

#include "platform/render/detail/render_state.h"

namespace {
struct SizedRasters {
    std::vector<SpriteImage*> owners;  // pictures holding sized rasters
    size_t bytes = 0;
    unsigned long frame = 1;
    int targetW = 0, targetH = 0;
};
// Never destroyed: pictures held by static caches are released after statics like this one
// would be, and each forgets its rasters here as it goes.
SizedRasters& S() {
    static SizedRasters* s = new SizedRasters;
    return *s;
}

// Straight and premultiplied pixels.
size_t BytesOf(int w, int h) { return size_t(w) * size_t(h) * 8; }

void Drop(SpriteImage& owner, size_t i) {
    auto& l = *owner.sized[i];
    S().bytes -= std::min(S().bytes, BytesOf(l.rasterW, l.rasterH));
    owner.sized.erase(owner.sized.begin() + long(i));
}

// Drops the least recently drawn raster not drawn this frame; false when there is none.
bool EvictOne() {
    SpriteImage* owner = nullptr;
    size_t index = 0;
    unsigned long oldest = S().frame;
    for (SpriteImage* o : S().owners)
        for (size_t i = 0; i < o->sized.size(); ++i)
            if (o->sized[i]->lastUsed < oldest) {
                oldest = o->sized[i]->lastUsed;
                owner = o;
                index = i;
            }
    if (!owner) return false;
    Drop(*owner, index);
    return true;
}

// A pending raster of `img` at `w` x `h` pixels (rasterised by EnsurePixels when drawn).
std::unique_ptr<SpriteImage> NewRaster(const SpriteImage& img, int w, int h, int step) {
    auto l = std::make_unique<SpriteImage>();
    l->file = img.file;
    l->coverage = img.coverage;
    l->rasterW = w;
    l->rasterH = h;
    l->rasterScale = float(w) / img.sourceW;
    l->step = step;
    l->lastUsed = S().frame;
    return l;
}

void ForgetOwner(SpriteImage* img) {
    auto& v = S().owners;
    v.erase(std::remove(v.begin(), v.end(), img), v.end());
}
}  // namespace

void RenderBackend::ForgetSizedRasters(SpriteImage& img) {
    while (!img.sized.empty()) Drop(img, img.sized.size() - 1);
    ForgetOwner(&img);
}

SpriteImage& RenderBackend::RasterFor(SpriteImage& img, float scale) {
    if (!img.resizable || !(scale > 0) || !std::isfinite(scale) || img.sourceW <= 0 ||
        img.sourceH <= 0)
        return img;
    auto& s = S();
    scale =
        std::min(scale, float(Graphics::MaxSizedRasterSide) / std::max(img.sourceW, img.sourceH));
    int w = std::max(1, int(std::lround(img.sourceW * scale)));
    int h = std::max(1, int(std::lround(img.sourceH * scale)));
    int step = int(std::lround(std::log2(scale) * Graphics::SizedRasterSteps));
    SpriteImage* stepRaster = nullptr;  // the first raster made in this step
    SpriteImage* above = nullptr;       // else the closest one made within an octave above
    for (auto& l : img.sized) {
        if (l->rasterW == w && l->rasterH == h) {
            l->lastUsed = s.frame;
            return *l;
        }
        if (l->step == step && !stepRaster) stepRaster = l.get();
        if (l->step > step && l->step <= step + Graphics::SizedRasterSteps &&
            (!above || l->step < above->step))
            above = l.get();
    }
    if (!stepRaster) stepRaster = above;
    if (stepRaster) {
        // Another size within the step, or a smaller one than a raster made: it gets a
        // raster of its own once it has held for a while (a card that has come in, a zoom
        // that stopped), not while it is animated: a card shrinking away or a sprite
        // squashing is filtered down from the raster it has, not rasterised every step.
        stepRaster->lastUsed = s.frame;
        if (stepRaster->asked != scale) stepRaster->asked = scale, stepRaster->askedSince = s.frame;
        if (s.frame - stepRaster->askedSince < Graphics::SizedRasterSettleFrames)
            return *stepRaster;
        stepRaster->asked = 0;
    }
    // Past the budget (this frame's own rasters fill it, or this one alone would): the
    // nearest step made so far, else the picture at its load size.
    auto nearest = [&]() -> SpriteImage& {
        SpriteImage* best = &img;
        int bestGap = 1 << 30;
        for (auto& l : img.sized)
            if (std::abs(l->step - step) < bestGap) {
                bestGap = std::abs(l->step - step);
                best = l.get();
            }
        if (best != &img) best->lastUsed = s.frame;
        return *best;
    };
    size_t need = BytesOf(w, h);
    if (need > Graphics::MaxSizedRasterBytes) return nearest();
    while (s.bytes + need > Graphics::MaxSizedRasterBytes)
        if (!EvictOne()) return nearest();
    if (img.sized.empty()) s.owners.push_back(&img);
    img.sized.push_back(NewRaster(img, w, h, step));
    s.bytes += need;
    return *img.sized.back();
}

void RenderBackend::BeginRasterFrame(int w, int h) {
    auto& s = S();
    ++s.frame;
    if (w == s.targetW && h == s.targetH) return;
    bool resized = s.targetW > 0;
    s.targetW = w, s.targetH = h;
    if (!resized) return;
    // Everything was sized for the old target. The window's atlas pages start over too, so
    // the old sizes' places on them are not kept.
    for (SpriteImage* o : std::vector<SpriteImage*>(s.owners)) ForgetSizedRasters(*o);
    s.bytes = 0;
    if (RenderDetail::B().renderer && !RenderDetail::B().softTarget) ReleaseTextures();
}

size_t RenderBackend::sizedRasterBytes() { return S().bytes; }
