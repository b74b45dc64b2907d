// Renders a sprite resource to a PNG through the engine's own loader and offscreen renderer,
// so artists see their SVG exactly as the game draws it (nanosvg's subset of SVG).
//
//   svgpreview [--assets DIR] [--scale S] [--background #RRGGBB] [--sprite NAME] [--rects]
//              RESOURCE OUT.png
//
// RESOURCE is a resource path ("Sprites/Goal", "Skin/01/character_01") or an .svg/.png file.
// The whole picture is drawn at S device pixels per SVG pixel (default 2, the 1080x1920
// look); --sprite draws one sheet entry; --rects outlines every sheet entry and marks pivots.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/detail/render_backend.h"
#include "platform/render/window.h"

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: svgpreview [--assets DIR] [--scale S] [--background #RRGGBB] [--sprite "
                 "NAME] [--rects] "
                 "RESOURCE OUT.png\n");
    return 2;
}

void Outline(Painter& p, Rect r, Color c, float w) {
    p.FillRect({r.x, r.y, r.width, w}, c);
    p.FillRect({r.x, r.yMax() - w, r.width, w}, c);
    p.FillRect({r.x, r.y, w, r.height}, c);
    p.FillRect({r.xMax() - w, r.y, w, r.height}, c);
}
}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets", resource, out, only, background = "#808080";
    float scale = 2;
    bool rects = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--assets")
            assets = next();
        else if (a == "--scale")
            scale = std::strtof(next().c_str(), nullptr);
        else if (a == "--background")
            background = next();
        else if (a == "--sprite")
            only = next();
        else if (a == "--rects")
            rects = true;
        else if (a.size() > 1 && a[0] == '-')
            return Usage();
        else if (resource.empty())
            resource = a;
        else if (out.empty())
            out = a;
        else
            return Usage();
    }
    if (resource.empty() || out.empty() || !(scale > 0 && scale <= 8)) return Usage();
    // A file outside the resource tree: its folder becomes the root.
    std::filesystem::path file(resource);
    if (file.has_extension() && (file.extension() == ".svg" || file.extension() == ".png")) {
        assets = file.parent_path().empty() ? "." : file.parent_path().string();
        resource = file.stem().string();
    }
    Log::SetDestination("-");
    Resources::SetRoot(assets);
    Sprites::SetRasterScale(scale);

    std::vector<SpriteRef> sprites = Sprites::LoadAll(resource);
    if (sprites.empty()) return 1;  // the loader has said why
    if (!only.empty()) {
        SpriteRef s = Sprites::Load(resource, only);
        if (!s) {
            std::fprintf(stderr, "svgpreview: '%s' has no sprite named '%s'\n", resource.c_str(),
                         only.c_str());
            return 1;
        }
        sprites = {s};
    }
    // The area drawn, in source pixels: the whole picture, or the one sprite.
    SpriteImage& img = *sprites[0]->image;
    if (!RenderBackend::EnsurePixels(img)) return 1;
    Rect area = only.empty() ? Rect{0, 0, float(img.surface->w) / img.rasterScale,
                                    float(img.surface->h) / img.rasterScale}
                             : sprites[0]->rect;
    int w = std::max(1, int(area.width * scale + 0.5f)),
        h = std::max(1, int(area.height * scale + 0.5f));
    if (!Display::Init(true, w, h)) return 1;
    Sprites::SetRasterScale(scale);  // Init picks one for the screen; keep the one asked for

    Sprite whole = *sprites[0];
    whole.rect = area;
    Color bg = Color::FromHex(background);
    Graphics::Submit(Graphics::Space::Screen, 0, 0, [&](Painter& p) {
        p.FillRect({0, 0, float(w), float(h)}, bg);
        p.Image(&whole, {0, 0, float(w), float(h)}, Color::White());
        if (!rects || !only.empty()) return;
        for (auto& s : sprites) {
            Rect r{(s->rect.x - area.x) * scale, (s->rect.y - area.y) * scale,
                   s->rect.width * scale, s->rect.height * scale};
            Outline(p, r, {1, 0, 1, 0.9f}, 1);
            Vector2 pivot{r.x + s->pivot.x * r.width, r.y + s->pivot.y * r.height};
            p.FillRect({pivot.x - 3, pivot.y - 3, 6, 6}, {0, 1, 1, 1});
        }
    });
    bool ok = Display::SaveScreenshot(out);
    Display::Shutdown();
    if (ok)
        std::printf("%s: %zu sprite(s), %dx%d px at %.2gx\n", resource.c_str(), sprites.size(), w,
                    h, double(scale));
    return ok ? 0 : 1;
}
