// The game's icon: the sun as the stage draws it (body, then the first skin's eyes, pupils
// and highlights) on a transparent square, rasterised by the engine's own SVG loader.
//
//   make_icon [--assets DIR] SIZE OUT.png
//
// SIZE is the icon's side in pixels (16 to 1024). The desktop build makes 48, 128, 256 and
// 512; the Android launcher icons are made by tools/make_android_icons.sh.
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/detail/render_backend.h"

namespace {
const char* kBody = "Sprites/Ball/sun_body";
const char* kFace = "Skin/01/character_01";

int Usage() {
    std::fprintf(stderr, "usage: make_icon [--assets DIR] SIZE OUT.png\n");
    return 2;
}

// Copies (or, with `blend`, lays) a sprite's pixels over `out`, scaled to fill it.
bool Draw(const Sprite& s, SDL_Surface* out, bool blend) {
    SpriteImage& img = *s.image;
    if (!RenderBackend::EnsurePixels(img)) return false;
    const float k = img.rasterScale;
    // Sprite rects run from the bottom left; surface rows from the top.
    const float sourceHeight = float(img.surface->h) / k;
    SDL_Rect from{int(s.rect.x * k + 0.5f), int((sourceHeight - s.rect.yMax()) * k + 0.5f),
                  int(s.rect.width * k + 0.5f), int(s.rect.height * k + 0.5f)};
    SDL_SetSurfaceBlendMode(img.surface, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return SDL_BlitScaled(img.surface, &from, out, nullptr) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets", out;
    long size = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (size == 0 && !a.empty() && a[0] != '-')
            size = std::strtol(a.c_str(), nullptr, 10);
        else if (out.empty() && !a.empty() && a[0] != '-')
            out = a;
        else
            return Usage();
    }
    if (size < 16 || size > 1024 || out.empty()) return Usage();
    Log::SetDestination("-");
    Resources::SetRoot(assets);

    // The body's size in SVG pixels decides the scale that makes it exactly SIZE across.
    SpriteRef probe = Sprites::Load(kBody);
    if (!probe) return 1;  // the loader has said why
    const float scale = float(size) / probe->rect.width;
    probe = nullptr;
    Sprites::ClearCache();
    Sprites::SetRasterScale(scale);

    SpriteRef body = Sprites::Load(kBody);
    std::vector<SpriteRef> face = Sprites::LoadAll(kFace);
    if (!body || face.empty()) return 1;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, int(size), int(size), 32, SDL_PIXELFORMAT_ABGR8888);
    if (!icon) {
        std::fprintf(stderr, "make_icon: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(icon, nullptr, 0);
    bool ok = Draw(*body, icon, false);
    for (const SpriteRef& layer : face) ok = ok && Draw(*layer, icon, true);
    if (ok && IMG_SavePNG(icon, out.c_str()) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", out.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(icon);
    body = nullptr;
    face.clear();
    Sprites::ClearCache();
    return ok ? 0 : 1;
}
