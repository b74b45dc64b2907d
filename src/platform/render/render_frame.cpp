// Frame assembly: every camera's view of the loaded scenes (renderers, world drawers and
// one-shot items sorted by order, depth and creation), then the screen drawers on top.
#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/detail/render_state.h"

using namespace RenderDetail;

namespace {
// World -> device pixels (y down) for `cam`.
Affine2D CameraView(const Camera& cam, int w, int h, float& ppu) {
    float upp = 2 * cam.orthographicSize / float(std::max(1, h));
    ppu = 1 / upp;
    const Transform& t = cam.transform();
    Quaternion inv = t.rotation().Inverse();
    Vector3 pos = t.position() + t.rotation() * Vector3{cam.viewOffset.x, cam.viewOffset.y, 0};
    auto local = [&](Vector3 p) { return inv * (p - pos); };
    Vector3 o = local({0, 0, 0}), x = local({1, 0, 0}) - o, y = local({0, 1, 0}) - o;
    Affine2D toCam{x.x, x.y, y.x, y.y, o.x, o.y};
    Affine2D toDevice{ppu, 0, 0, -ppu, w * 0.5f, h * 0.5f};
    return toDevice * toCam;
}

// How far behind its stepped position a body is drawn: back along its velocity by the part
// of a physics step not yet run (the body is one step ahead of the moment drawn).
Vector2 InterpolationOffset(Renderer& r) {
    Rigidbody2D* rb = r.gameObject()->GetComponentInParent<Rigidbody2D>();
    if (!rb || !rb->isActiveAndEnabled() || rb->bodyType() == RigidbodyType2D::Static) return {};
    return rb->velocity() * (-B().interpolation * (1 - B().stepFraction));
}

struct Item {
    int order;
    float z;
    long seq;
    Renderer* renderer = nullptr;
    Drawer* drawer = nullptr;
    const std::function<void(Painter&)>* submit = nullptr;
};
}  // namespace

void RenderBackend::DrawFrame() {
    SDL_Renderer* r = B().renderer;
    SDL_Surface* surface = B().softTarget;
    if (!r && !surface) return;
    int w = surface ? surface->w : targetWidth(), h = surface ? surface->h : targetHeight();
    SoftRaster::Target soft;
    if (surface)
        soft = {static_cast<uint32_t*>(surface->pixels), w, h, surface->pitch / 4, 0, 0, w, h};
    Graphics::FrameStats stats;
    BeginRasterFrame(w, h);
    if (!surface) SDL_RenderSetClipRect(r, nullptr);
    auto painter = MakeFramePainter(r, surface ? &soft : nullptr, stats);
    auto clear = [&](Color c) { painter->Clear(c); };

    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    if (World::HasCurrent()) {
        renderers = EnabledObjectsOfType<Renderer>();
        cameras = Camera::allCameras();
    }
    if (cameras.empty() || cameras.front()->clearFlags != Camera::ClearFlags::SolidColor) {
        clear({0, 0, 0, 1});
    }

    auto& submits = Submits();
    for (Camera* cam : cameras) {
        if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
            clear(cam->backgroundColor);
        }
        float ppu = 1;
        Affine2D view = CameraView(*cam, w, h, ppu);
        painter->SetView(view, ppu);
        Quaternion inv = cam->transform().rotation().Inverse();
        Vector3 camPos = cam->transform().position();
        auto depthOf = [&](float z, Vector3 at) {
            return (inv * (Vector3{at.x, at.y, z} - camPos)).z;
        };
        std::vector<Item> items;
        items.reserve(renderers.size() + 8);
        long seq = 0;
        for (Renderer* rd : renderers) {
            int layer = rd->gameObject()->layer();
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
                Item it{d.drawer->drawOrder(), depthOf(d.drawer->drawZ(), camPos), seq + d.order};
                it.drawer = d.drawer;
                items.push_back(it);
            }
        for (auto& s : submits)
            if (s.space == Graphics::Space::World) {
                Item it{s.sortingOrder, depthOf(s.z, camPos), seq + s.order};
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
                painter->SetView(view * Affine2D::Translate(offset), ppu);
                it.renderer->Render(*painter);
                painter->SetView(view, ppu);
            } else if (it.renderer)
                it.renderer->Render(*painter);
            else if (it.drawer)
                it.drawer->Draw(*painter);
            else
                (*it.submit)(*painter);
            painter->SetBlendMode(BlendMode::Alpha);
        }
        stats.items += int(items.size());
    }

    // Screen space: pixels from the bottom left.
    painter->SetView(Affine2D{1, 0, 0, -1, 0, float(h)}, 1);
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
    std::stable_sort(screen.begin(), screen.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (auto& it : screen) {
        if (it.drawer)
            it.drawer->Draw(*painter);
        else
            (*it.submit)(*painter);
        painter->SetBlendMode(BlendMode::Alpha);
    }
    stats.items += int(screen.size());
    painter->Flush();
    if (!surface) SDL_RenderSetClipRect(r, nullptr);
    SetLastFrameStats(stats);
}
