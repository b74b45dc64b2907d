// Drawing of the canvases: one screen-space drawer that paints every graphic in UI order.
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

namespace {

Rect ToRect(const UIRect& r) { return {r.x, r.y, r.width, r.height}; }

bool Overlaps(const UIRect& a, const UIRect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The object's rect in screen pixels and its placement (unit square onto the rect).
struct Placement {
    UIRect local;
    Affine2D affine;
    Rect screen;       // axis-aligned bounds
    bool axisAligned;  // no rotation: the bounds are the rect itself
    float scale;       // screen pixels per canvas unit (vertical)
};

Placement Place(const GameObject& o) {
    Placement p;
    p.local = LocalRectOf(o);
    Affine2D world = Affine2D::FromTransform(o.transform());
    p.affine = world * Affine2D::FromRect(ToRect(p.local));
    Vector2 c[4] = {world.Apply(p.local.min()), world.Apply({p.local.xMin(), p.local.yMax()}),
                    world.Apply(p.local.max()), world.Apply({p.local.xMax(), p.local.yMin()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::fmin(x0, v.x), x1 = std::fmax(x1, v.x);
        y0 = std::fmin(y0, v.y), y1 = std::fmax(y1, v.y);
    }
    p.screen = {x0, y0, x1 - x0, y1 - y0};
    p.axisAligned = std::fabs(world.b) < 1e-4f && std::fabs(world.c) < 1e-4f;
    p.scale = std::sqrt(std::fabs(world.Determinant()));
    return p;
}

void DrawImage(Painter& painter, const Image& img, Color color) {
    Placement p = Place(*img.gameObject());
    if (p.screen.width <= 0 || p.screen.height <= 0 || color.a <= 0) return;
    const Sprite* s = img.sprite.get();
    if (!s) {
        if (img.cornerRadius > 0 && p.axisAligned)
            painter.FillRect(p.screen, color, img.cornerRadius * p.scale);
        else
            painter.Quad(nullptr, p.affine, color);
        return;
    }
    if (img.imageType == Image::ImageType::Sliced && s->hasBorder() && p.axisAligned) {
        painter.NineSlice(*s, p.screen, color, p.scale);
        return;
    }
    if (img.preserveAspect && s->rect.width > 0 && s->rect.height > 0) {
        // Fit the sprite inside the rect, centred.
        float aspect = s->rect.width / s->rect.height;
        UIRect r = p.local;
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
        painter.Quad(s, Affine2D::FromTransform(img.transform()) * Affine2D::FromRect(ToRect(r)),
                     color);
        return;
    }
    painter.Quad(s, p.affine, color);
}

void DrawText(Painter& painter, const Text& t, Color color) {
    if (t.text.empty() || color.a <= 0) return;
    Placement p = Place(*t.gameObject());
    TextStyle style;
    style.size = float(t.fontSize) * p.scale;
    style.color = color;
    style.anchor = t.alignment;
    style.bold = t.bold;
    painter.TextInRect(t.text, p.screen, style, t.wrap);
}

class CanvasDrawer : public Drawer {
  public:
    int drawOrder() const override { return 0; }
    void Draw(Painter& painter) override {
        if (!World::HasCurrent()) return;
        UI::UpdateLayout();
        bool clipping = false;
        UIRect current;
        UIRect screen{0, 0, float(Screen::width()), float(Screen::height())};
        for (auto& item : UI::CollectDrawList()) {
            if (item.clipped != clipping || (item.clipped && !(item.clip == current))) {
                if (clipping) painter.PopClip();
                clipping = item.clipped;
                current = item.clip;
                if (clipping) painter.PushClip(ToRect(current));
            }
            // Off-screen and masked-out graphics cost nothing (most of a long scroll page).
            Placement p = Place(*item.graphic->gameObject());
            UIRect bounds{p.screen.x, p.screen.y, p.screen.width, p.screen.height};
            if (!Overlaps(bounds, screen) || (item.clipped && !Overlaps(bounds, item.clip)))
                continue;
            Color c = item.graphic->drawColor();
            if (auto* img = dynamic_cast<const Image*>(item.graphic))
                DrawImage(painter, *img, c);
            else if (auto* txt = dynamic_cast<const Text*>(item.graphic))
                DrawText(painter, *txt, c);
        }
        if (clipping) painter.PopClip();
        if (warmHidden) WarmHidden(painter);
    }

    // Set for the frame drawn while a scene loads.
    bool warmHidden = false;

  private:
    // The pictures and glyphs of what the canvases hide now (the clear and failure cards, a
    // menu), made at the size they are laid out for, so no card's first appearance
    // rasterises it. Drawn into one corner pixel: that frame is drawn over before it shows.
    static void WarmHidden(Painter& painter) {
        painter.PushClip({0, 0, 1, 1});
        const Color opaque{1, 1, 1, 1};
        std::vector<const GameObject*> stack;
        for (Canvas* c : FindObjectsOfType<Canvas>())
            if (c->isRootCanvas()) stack.push_back(c->gameObject());
        while (!stack.empty()) {
            const GameObject* o = stack.back();
            stack.pop_back();
            for (auto& ch : o->children()) stack.push_back(ch.get());
            if (o->activeInHierarchy()) continue;
            for (auto& comp : o->components()) {
                if (auto* img = dynamic_cast<const Image*>(comp.get()))
                    DrawImage(painter, *img, opaque);
                else if (auto* txt = dynamic_cast<const Text*>(comp.get()))
                    DrawText(painter, *txt, opaque);
            }
        }
        painter.PopClip();
    }
};

class UIRenderSystem : public EngineSystem {
  public:
    UIRenderSystem() { Graphics::AddDrawer(&drawer_, Graphics::Space::Screen); }
    ~UIRenderSystem() override { Graphics::RemoveDrawer(&drawer_); }
    const char* name() const override { return "UI drawing"; }
    // The last system: with the new scene laid out, its pictures are rasterised during the
    // load, not in its first frame (a window's first frame had taken 60-80 ms), and those
    // of its hidden panels too, not when they first show.
    // Headless runs draw only when asked and are left exactly as they were.
    void OnSceneLoaded(Scene&) override {
        if (!Display::IsOpen() || Display::headless()) return;
        UI::UpdateLayout();
        drawer_.warmHidden = true;
        Display::WarmUp();
        drawer_.warmHidden = false;
    }

  private:
    CanvasDrawer drawer_;
};

[[maybe_unused]] const bool registered =
    (World::RegisterSystemFactory(SystemOrder::UIDrawing,
                                  [](World&) { return std::make_unique<UIRenderSystem>(); }),
     true);

}  // namespace
