// Canvas scaling and rect-transform layout.
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/app.h"
#include "platform/core/world.h"

SUNRISE_DEFINE_TYPE(Canvas, Component,
                    .Field("scaleMode", &Canvas::scaleMode)
                        .Field("referenceResolution", &Canvas::referenceResolution)
                        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                        .Field("scaleFactor", &Canvas::scaleFactorOverride)
                        .Field("sortingOrder", &Canvas::sortingOrder)
                        .Field("overrideSorting", &Canvas::overrideSorting))

SUNRISE_DEFINE_TYPE(RectTransform, Component,
                    .Field("anchorMin", &RectTransform::anchorMin)
                        .Field("anchorMax", &RectTransform::anchorMax)
                        .Field("pivot", &RectTransform::pivot)
                        .Field("anchoredPosition", &RectTransform::anchoredPosition)
                        .Field("sizeDelta", &RectTransform::sizeDelta))

SUNRISE_DEFINE_TYPE(RectMask, Component, )

SUNRISE_DEFINE_TYPE(CanvasGroup, Component,
                    .Field("alpha", &CanvasGroup::alpha)
                        .Field("interactable", &CanvasGroup::interactable)
                        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts))

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

Vector2 ScreenSize(Vector2 fallback) {
    int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return fallback;
    return {float(w), float(h)};
}

}  // namespace

// --- Canvas ---

Vector2 Canvas::resolvedReference() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    if (World::HasCurrent()) {
        Vector2 r = World::Current().project().canvasReference;
        if (r.x > 0 && r.y > 0) return r;
    }
    return {1080, 1920};
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        for (GameObject* o = gameObject()->parentObject(); o; o = o->parentObject())
            if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas())
                return c->scaleFactor();
    }
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactorOverride > 0 ? scaleFactorOverride : 1;
    Vector2 ref = resolvedReference();
    Vector2 screen = ScreenSize(ref);
    // Blend in log space so that doubling one side and halving the other cancel out.
    float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
    Vector2 screen = ScreenSize(resolvedReference());
    float s = scaleFactor();
    return screen / s;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* o = gameObject()->parentObject(); o; o = o->parentObject())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (GameObject* o = gameObject()->parentObject(); o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>()) top = c;
    return top;
}

// --- RectTransform ---

namespace {

Canvas* RootCanvasOn(const GameObject& obj) {
    auto* c = obj.GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

UIRect ParentRect(const GameObject& obj) {
    if (GameObject* p = obj.parentObject()) return LocalRectOf(*p);
    return {};
}

}  // namespace

UIRect LocalRectOf(const GameObject& obj) {
    if (auto* rt = obj.GetComponent<RectTransform>()) return rt->rect();
    if (auto* c = RootCanvasOn(obj)) {
        Vector2 s = c->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    // A plain grouping object: its parent's rect seen from its own origin.
    UIRect r = ParentRect(obj);
    Vector3 lp = obj.transform().localPosition();
    r.x -= lp.x;
    r.y -= lp.y;
    return r;
}

UIRect RectTransform::rect() const {
    if (auto* c = RootCanvasOn(*gameObject())) {
        Vector2 sz = c->size();
        return {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
    }
    return RectIn(ParentRect(*gameObject()));
}

UIRect RectTransform::RectIn(const UIRect& pr) const {
    Vector2 sz = Mul(pr.size(), anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
}

Vector2 RectTransform::AnchorReferenceIn(const UIRect& pr) const {
    Vector2 a = anchorMin + Mul(anchorMax - anchorMin, pivot);
    return pr.min() + Mul(pr.size(), a);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    UIRect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
    out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

UIRect RectTransform::screenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector3 local = transform().InverseTransformPoint({screen.x, screen.y, 0});
    return rect().Contains(local.xy());
}

namespace {

void SyncRootCanvas(GameObject& obj, Canvas& c) {
    Vector2 screen = ScreenSize(c.resolvedReference());
    float s = c.scaleFactor();
    Vector2 pivot{0.5f, 0.5f};
    if (auto* rt = obj.GetComponent<RectTransform>()) pivot = rt->pivot;
    Transform& t = obj.transform();
    Vector3 want{screen.x * pivot.x, screen.y * pivot.y, 0};
    if (t.position() != want) t.SetPosition(want);
    Vector3 scale{s, s, 1};
    if (t.localScale() != scale) t.SetLocalScale(scale);
}

}  // namespace

void RectTransform::Sync() {
    // Parents first: a child's screen placement depends on theirs.
    std::vector<GameObject*> chain;
    for (GameObject* o = gameObject(); o; o = o->parentObject()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* o = *it;
        if (auto* c = RootCanvasOn(*o))
            SyncRootCanvas(*o, *c);
        else if (auto* rt = o->GetComponent<RectTransform>())
            rt->SyncSelf();
    }
}

void RectTransform::SyncSelf() {
    if (RootCanvasOn(*gameObject())) {
        SyncRootCanvas(*gameObject(), *gameObject()->GetComponent<Canvas>());
        return;
    }
    SyncIn(ParentRect(*gameObject()));
}

void RectTransform::SyncIn(const UIRect& parentRect) {
    Transform& t = transform();
    Vector3 lp = t.localPosition();
    Vector2 ref = AnchorReferenceIn(parentRect);
    // Someone moved the transform since the last sync: that placement wins.
    if (synced_ && (lp.x != lastLocal_.x || lp.y != lastLocal_.y)) anchoredPosition = lp.xy() - ref;
    Vector2 want = ref + anchoredPosition;
    if (want.x != lp.x || want.y != lp.y) t.SetLocalPosition({want.x, want.y, lp.z});
    Vector3 now = t.localPosition();
    lastLocal_ = now.xy();
    synced_ = true;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    Sync();
}

// --- Layout pass ---

namespace UI {

namespace {
// What laying out one object read, in the order the pass visits the tree. A canvas whose
// objects all read the same again would lay out the same: its pass is skipped.
struct LaidOut {
    const GameObject* obj;
    bool active;
    size_t components, children;
    unsigned version;  // the transform's, after the pass
    bool rect;         // has a RectTransform (its fields follow)
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};
struct CanvasLayout {
    std::vector<LaidOut> objects;
    Vector2 screen, reference;
    float scale = 0;
    Canvas::ScaleMode mode{};
};
std::map<const Canvas*, CanvasLayout> g_layouts;

LaidOut Read(const GameObject& obj, const RectTransform* rt) {
    LaidOut e{&obj,
              obj.activeSelf(),
              obj.components().size(),
              obj.children().size(),
              obj.transform().version(),
              rt != nullptr,
              {},
              {},
              {},
              {},
              {}};
    if (rt)
        e.anchorMin = rt->anchorMin, e.anchorMax = rt->anchorMax, e.pivot = rt->pivot,
        e.anchoredPosition = rt->anchoredPosition, e.sizeDelta = rt->sizeDelta;
    return e;
}

// Whether `obj` and everything under it read what the last pass recorded at `i` on.
bool Unchanged(const GameObject& obj, const std::vector<LaidOut>& was, size_t& i) {
    if (i >= was.size()) return false;
    const LaidOut& e = was[i++];
    if (e.obj != &obj || e.active != obj.activeSelf()) return false;
    if (!e.active) return true;
    if (e.components != obj.components().size() || e.children != obj.children().size() ||
        e.version != obj.transform().version())
        return false;
    if (e.rect) {
        const RectTransform* rt = obj.GetComponent<RectTransform>();
        if (!rt || rt->anchorMin != e.anchorMin || rt->anchorMax != e.anchorMax ||
            rt->pivot != e.pivot || rt->anchoredPosition != e.anchoredPosition ||
            rt->sizeDelta != e.sizeDelta)
            return false;
    }
    for (auto& ch : obj.children())
        if (!Unchanged(*ch, was, i)) return false;
    return true;
}

// Top-down, handing each child its parent's rect so no rect is computed twice; what each
// object read goes to `record`.
void SyncTree(GameObject& obj, const UIRect& parentRect, bool root, std::vector<LaidOut>& record) {
    if (!obj.activeSelf()) {
        record.push_back(Read(obj, nullptr));
        return;
    }
    size_t at = record.size();
    record.push_back({});
    UIRect mine;
    RectTransform* laid = nullptr;
    if (root) {
        SyncRootCanvas(obj, *obj.GetComponent<Canvas>());
        mine = LocalRectOf(obj);
        laid = obj.GetComponent<RectTransform>();
    } else if (auto* rt = obj.GetComponent<RectTransform>()) {
        rt->SyncIn(parentRect);
        mine = rt->RectIn(parentRect);
        laid = rt;
    } else {
        Vector3 lp = obj.transform().localPosition();
        mine = {parentRect.x - lp.x, parentRect.y - lp.y, parentRect.width, parentRect.height};
    }
    for (auto& ch : obj.children()) SyncTree(*ch, mine, false, record);
    record[at] = Read(obj, laid);
}
}  // namespace

void UpdateLayout() {
    if (!World::HasCurrent()) return;
    std::map<const Canvas*, CanvasLayout> now;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        if (!c->isRootCanvas()) continue;
        CanvasLayout& was = g_layouts[c];
        Vector2 screen{float(Screen::width()), float(Screen::height())};
        Vector2 reference = c->resolvedReference();
        float scale = c->scaleFactor();
        size_t i = 0;
        bool same = !was.objects.empty() && was.screen == screen && was.reference == reference &&
                    was.scale == scale && was.mode == c->scaleMode &&
                    Unchanged(*c->gameObject(), was.objects, i) && i == was.objects.size();
        if (!same) {
            was.objects.clear();
            SyncTree(*c->gameObject(), {}, true, was.objects);
            was.screen = screen, was.reference = reference, was.scale = scale;
            was.mode = c->scaleMode;
        }
        now[c] = std::move(was);
    }
    g_layouts = std::move(now);
}

}  // namespace UI
