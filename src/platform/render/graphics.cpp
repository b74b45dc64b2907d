// Placement maths, the painter's conveniences, the drawer registry and the renderer
// components (sprites, trails, world text).
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/render/detail/render_backend.h"

// ---------------------------------------------------------------- placement

Affine2D Affine2D::Rotate(float degrees) {
    float s, c;
    Mathf::SinCosDeg(degrees, s, c);
    return {c, s, -s, c, 0, 0};
}

Affine2D Affine2D::TRS(Vector2 p, float degrees, Vector2 s) {
    return Translate(p) * Rotate(degrees) * Scale(s);
}

Affine2D Affine2D::FromTransform(const Transform& t) {
    Vector3 o = t.TransformPoint({0, 0, 0});
    Vector3 x = t.TransformPoint({1, 0, 0}) - o;
    Vector3 y = t.TransformPoint({0, 1, 0}) - o;
    return {x.x, x.y, y.x, y.y, o.x, o.y};
}

Affine2D Affine2D::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Sprite::localBounds() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// ---------------------------------------------------------------- painter conveniences

void Painter::DrawSprite(const Sprite& s, const Affine2D& placement, Color color, bool flipX,
                         bool flipY) {
    // Flipping mirrors about the pivot, as a negative scale would.
    Affine2D m = placement * Affine2D::Scale({flipX ? -1.f : 1.f, flipY ? -1.f : 1.f}) *
                 Affine2D::FromRect(s.localBounds());
    Quad(&s, m, color);
}

void Painter::NineSlice(const Sprite& s, const Rect& r, Color color, float borderScale,
                        const Affine2D& placement) {
    float l = s.border[0], b = s.border[1], rt = s.border[2], t = s.border[3];
    float W = s.rect.width, H = s.rect.height;
    // Destination border sizes, shrunk together when the rectangle is smaller than them.
    float dl = l * borderScale, db = b * borderScale, dr = rt * borderScale, dt = t * borderScale;
    float kx = (dl + dr) > r.width && dl + dr > 0 ? r.width / (dl + dr) : 1;
    float ky = (db + dt) > r.height && db + dt > 0 ? r.height / (db + dt) : 1;
    dl *= kx, dr *= kx, db *= ky, dt *= ky;
    float xs[4] = {r.x, r.x + dl, r.xMax() - dr, r.xMax()};
    float ys[4] = {r.y, r.y + db, r.yMax() - dt, r.yMax()};
    float us[4] = {0, l / W, 1 - rt / W, 1};
    float vs[4] = {0, b / H, 1 - t / H, 1};
    slicing_ = {borderScale, placement, false};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
            if (w <= 0 || h <= 0) continue;
            slicing_.centre = i == 1 && j == 1;
            Quad(&s, placement * Affine2D::FromRect({xs[i], ys[j], w, h}), color,
                 {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        }
    slicing_ = {};
}

void Painter::FillRect(const Rect& r, Color color, float cornerRadius) {
    if (r.width <= 0 || r.height <= 0) return;
    if (cornerRadius <= 0) {
        Quad(nullptr, Affine2D::FromRect(r), color);
        return;
    }
    SpriteRef disc = RenderBackend::Disc();
    float radius = std::min(cornerRadius, std::min(r.width, r.height) / 2);
    NineSlice(*disc, r, color, radius / disc->border[0]);
}

// ---------------------------------------------------------------- drawers

namespace {
struct Registry {
    std::vector<RenderBackend::DrawerEntry> drawers;
    std::vector<RenderBackend::SubmitEntry> submits;
    long next = 0;
    Graphics::FrameStats stats;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

Drawer::~Drawer() { Graphics::RemoveDrawer(this); }

void Graphics::AddDrawer(Drawer* d, Space space) {
    RemoveDrawer(d);
    R().drawers.push_back({d, space, R().next++});
}

void Graphics::RemoveDrawer(Drawer* d) {
    auto& v = R().drawers;
    v.erase(std::remove_if(v.begin(), v.end(), [d](auto& e) { return e.drawer == d; }), v.end());
}

void Graphics::Submit(Space space, int sortingOrder, float z, std::function<void(Painter&)> draw) {
    R().submits.push_back({space, sortingOrder, z, R().next++, std::move(draw)});
}

Graphics::FrameStats Graphics::lastFrameStats() { return R().stats; }

const std::vector<RenderBackend::DrawerEntry>& RenderBackend::Drawers() { return R().drawers; }
std::vector<RenderBackend::SubmitEntry>& RenderBackend::Submits() { return R().submits; }
void RenderBackend::SetLastFrameStats(const Graphics::FrameStats& s) { R().stats = s; }

// ---------------------------------------------------------------- renderers

SUNRISE_DEFINE_TYPE(Renderer, Component,
                    .Field("sortingOrder", &Renderer::sortingOrder)
                        .Field("materialColor", &Renderer::materialColor))

float Renderer::SortZ() const { return transform().position().z; }

SUNRISE_DEFINE_TYPE(SpriteRenderer, Renderer,
                    .Field("sprite", &SpriteRenderer::sprite)
                        .Field("color", &SpriteRenderer::color)
                        .Field("size", &SpriteRenderer::size)
                        .Field("flipX", &SpriteRenderer::flipX)
                        .Field("flipY", &SpriteRenderer::flipY)
                        .Field("drawMode", &SpriteRenderer::drawMode))

Vector2 SpriteRenderer::DrawnSize() const {
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->size() : Vector2{};
}

void SpriteRenderer::Render(Painter& painter) {
    if (!sprite) return;
    const Sprite& s = *sprite;
    Color c = color * materialColor;
    if (c.a <= 0) return;
    Affine2D placement = Affine2D::FromTransform(transform());
    Rect natural = s.localBounds();
    Vector2 want = DrawnSize();
    Rect area{-s.pivot.x * want.x, -s.pivot.y * want.y, want.x, want.y};
    Affine2D m = placement * Affine2D::Scale({flipX ? -1.f : 1.f, flipY ? -1.f : 1.f});
    if (drawMode == DrawMode::Sliced && s.hasBorder()) {
        painter.NineSlice(s, area, c, 1 / s.pixelsPerUnit, m);
        return;
    }
    if (drawMode != DrawMode::Tiled) {
        painter.Quad(&s, m * Affine2D::FromRect(area), c);
        return;
    }
    // Tiled: each repeat keeps the sprite's own height in the world, whatever the y scale.
    float scaleY = std::fabs(transform().lossyScale().y);
    if (scaleY < 1e-6f) return;
    float tile = natural.height / scaleY;  // local height of one repeat
    int count = int(std::ceil(area.height / tile - 1e-4f));
    count = std::clamp(count, 1, 4096);
    for (int i = 0; i < count; ++i) {
        float y0 = area.y + i * tile;
        float h = std::min(tile, area.yMax() - y0);
        if (h <= 0) break;
        painter.Quad(&s, m * Affine2D::FromRect({area.x, y0, area.width, h}), c,
                     {0, 0, 1, h / tile});
    }
}

SUNRISE_DEFINE_TYPE(TrailRenderer, Renderer,
                    .Field("time", &TrailRenderer::time)
                        .Field("startWidth", &TrailRenderer::startWidth)
                        .Field("endWidth", &TrailRenderer::endWidth)
                        .Field("startColor", &TrailRenderer::startColor)
                        .Field("endColor", &TrailRenderer::endColor)
                        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
                        .Field("emitting", &TrailRenderer::emitting))

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::Tick(float dt) {
    for (auto& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age >= time) points_.erase(points_.begin());
    if (!emitting) return;
    Vector2 here = transform().position().xy();
    if (points_.empty() || Vector2::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, 0});
    else
        points_.back().position = here;  // the head follows the object between samples
}

void TrailRenderer::Render(Painter& painter) {
    if (points_.size() < 2 || time <= 0) return;
    std::vector<Vertex2D> tris;
    tris.reserve(points_.size() * 6);
    auto edge = [&](size_t i, Vector2& left, Vector2& right, Color& col) {
        Vector2 a = points_[i > 0 ? i - 1 : i].position,
                b = points_[i + 1 < points_.size() ? i + 1 : i].position;
        Vector2 dir = (b - a).Normalized();
        Vector2 n{-dir.y, dir.x};
        float t = Mathf::Clamp01(points_[i].age / time);  // 0 at the head, 1 at the tail end
        float w = Mathf::LerpUnclamped(startWidth, endWidth, t) * 0.5f;
        Color cc = Lerp(startColor, endColor, t) * materialColor;
        left = points_[i].position + n * w;
        right = points_[i].position - n * w;
        col = cc;
    };
    Vector2 l0, r0;
    Color c0;
    edge(0, l0, r0, c0);
    for (size_t i = 1; i < points_.size(); ++i) {
        Vector2 l1, r1;
        Color c1;
        edge(i, l1, r1, c1);
        tris.push_back({l0, c0, {0, 0}});
        tris.push_back({r0, c0, {1, 0}});
        tris.push_back({l1, c1, {0, 1}});
        tris.push_back({r0, c0, {1, 0}});
        tris.push_back({r1, c1, {1, 1}});
        tris.push_back({l1, c1, {0, 1}});
        l0 = l1, r0 = r1, c0 = c1;
    }
    painter.Triangles(nullptr, tris.data(), tris.size());
}

SUNRISE_DEFINE_TYPE(TextMesh, Renderer,
                    .Field("text", &TextMesh::text)
                        .Field("characterSize", &TextMesh::characterSize)
                        .Field("fontSize", &TextMesh::fontSize)
                        .Field("color", &TextMesh::color)
                        .Field("anchor", &TextMesh::anchor)
                        .Field("bold", &TextMesh::bold))

void TextMesh::Render(Painter& painter) {
    if (text.empty()) return;
    TextStyle style;
    style.size = LetterHeight();
    style.color = color * materialColor;
    style.anchor = anchor;
    style.bold = bold;
    painter.Text(text, Affine2D::FromTransform(transform()), style);
}
